#include "platform/render/Shaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ss::render {
namespace {

struct ShaderStageCase {
  std::string program;
  bool fragment;
  ShaderDialect dialect;
};

std::string stageName(const ShaderStageCase& c) {
  return c.program + (c.fragment ? "_frag" : "_vert") + (c.dialect == ShaderDialect::Gles30 ? "_es300" : "_core330");
}

std::string caseName(const ::testing::TestParamInfo<ShaderStageCase>& info) { return stageName(info.param); }

void PrintTo(const ShaderStageCase& c, std::ostream* os) { *os << stageName(c); }

std::vector<ShaderStageCase> allStages() {
  std::vector<ShaderStageCase> cases;
  for (const ShaderProgramSource& program : shaderPrograms()) {
    for (ShaderDialect dialect : {ShaderDialect::Gles30, ShaderDialect::DesktopCore33}) {
      cases.push_back({std::string(program.name), false, dialect});
      cases.push_back({std::string(program.name), true, dialect});
    }
  }
  return cases;
}

class ShaderValidation : public ::testing::TestWithParam<ShaderStageCase> {};

TEST_P(ShaderValidation, PassesGlslangValidator) {
#ifndef GLSLANG_VALIDATOR
  GTEST_SKIP() << "glslangValidator was not found at configure time";
#else
  const ShaderStageCase& c = GetParam();
  const ShaderProgramSource& program = shaderProgram(c.program);
  const auto dir = std::filesystem::temp_directory_path() / "ss_shader_validation";
  std::filesystem::create_directories(dir);
  // The stage comes from the file extension.
  const auto path = dir / (stageName(c) + (c.fragment ? ".frag" : ".vert"));
  std::ofstream(path) << withHeader(c.dialect, c.fragment ? program.fragment : program.vertex);
  const auto log = dir / (stageName(c) + ".log");
  const std::string command = std::string(GLSLANG_VALIDATOR) + " '" + path.string() + "' > '" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream logFile(log);
  const std::string output((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << output;
  std::filesystem::remove(path);
  std::filesystem::remove(log);
#endif
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, ShaderValidation, ::testing::ValuesIn(allStages()), caseName);

TEST(Shaders, HeaderMatchesDialect) {
  EXPECT_EQ(shaderHeader(ShaderDialect::DesktopCore33).rfind("#version 330 core\n", 0), 0u);
  const std::string es = shaderHeader(ShaderDialect::Gles30);
  EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
  EXPECT_NE(es.find("precision highp float;"), std::string::npos);
  for (const ShaderProgramSource& program : shaderPrograms()) {
    EXPECT_EQ(program.vertex.find("#version"), std::string_view::npos) << program.name;
    EXPECT_EQ(program.fragment.find("#version"), std::string_view::npos) << program.name;
  }
  EXPECT_THROW((void)shaderProgram("no-such-program"), std::out_of_range);
}

}  // namespace
}  // namespace ss::render
