/*
 * Expands each shader program into one test case per variant, dialect and stage, and hands the
 * assembled source to the glslangValidator tool, whose exit status is the verdict. allStages
 * builds the list when the suite is instantiated, and stageName labels both the gtest case and its
 * temporary files. The plain tests at the end check header text and variant indexing without the
 * tool, so they run even where it was not found.
 */
#include "platform/render/Shaders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace ss::render {
namespace {

struct ShaderStageCase {
  std::string program;
  bool fragment;
  ShaderDialect dialect;
  std::string variant;  // for the mesh program: which of its variants, as a name
  std::string defines;
};

// gtest needs parameter names to be distinct, so each field that tells two cases apart goes into
// the name. The defines stay out because the variant already stands for them.
std::string stageName(const ShaderStageCase& c) {
  return c.program + c.variant + (c.fragment ? "_frag" : "_vert") +
         (c.dialect == ShaderDialect::Gles30 ? "_es300" : "_core330");
}

std::string variantName(const MeshVariant& v) {
  // Shadows on, fog mode 2 and a texture give "_shadows_fog2_textured".
  return std::string(v.shadows ? "_shadows" : "_noshadows") + "_fog" + std::to_string(v.fogMode) +
         (v.textured ? "_textured" : "_plain");
}

std::string caseName(const ::testing::TestParamInfo<ShaderStageCase>& info) { return stageName(info.param); }

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShaderStageCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const ShaderStageCase& c, std::ostream* os) { *os << stageName(c); }

std::vector<ShaderStageCase> allStages() {
  std::vector<ShaderStageCase> cases;
  for (const ShaderProgramSource& program : shaderPrograms()) {
    // The mesh program compiles only as one of its variants: every one is checked.
    std::vector<std::pair<std::string, std::string>> variants = {{"", ""}};
    if (program.name == "mesh") {
      variants.clear();
      for (const MeshVariant& v : meshVariants()) variants.emplace_back(variantName(v), meshVariantDefines(v));
    }
    // Unlike the mesh program, this one keeps the empty variant too: 2 variants, 2 dialects and 2
    // stages make 8 cases.
    if (program.name == "overlay") variants.emplace_back("_fill", kOverlayFillDefine);
    for (const auto& [variant, defines] : variants) {
      for (ShaderDialect dialect : {ShaderDialect::Gles30, ShaderDialect::DesktopCore33}) {
        cases.push_back({std::string(program.name), false, dialect, variant, defines});
        cases.push_back({std::string(program.name), true, dialect, variant, defines});
      }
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
  const ss::testing::TempDir temp("ss_shader_validation");
  const std::filesystem::path& dir = temp.path();
  // The stage comes from the file extension.
  const auto path = dir / (stageName(c) + (c.fragment ? ".frag" : ".vert"));
  // The unnamed stream closes at the end of this statement, so the source is fully on disk before
  // the validator reads it.
  std::ofstream(path) << withHeader(c.dialect, c.fragment ? program.fragment : program.vertex, c.defines);
  const auto log = dir / (stageName(c) + ".log");
  // The quotes keep a path with spaces in one piece. The error stream is redirected after standard
  // output, so both end up in the log.
  const std::string command = std::string(GLSLANG_VALIDATOR) + " '" + path.string() + "' > '" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream logFile(log);
  const std::string output((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << output;
#endif
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, ShaderValidation, ::testing::ValuesIn(allStages()), caseName);

TEST(Shaders, HeaderMatchesDialect) {
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  EXPECT_EQ(shaderHeader(ShaderDialect::DesktopCore33).rfind("#version 330 core\n", 0), 0u);
  const std::string es = shaderHeader(ShaderDialect::Gles30);
  EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
  EXPECT_NE(es.find("precision highp float;"), std::string::npos);
  for (const ShaderProgramSource& program : shaderPrograms()) {
    // GLSL wants the version line ahead of the code, and the header already supplies it; a second
    // one in the body would not compile.
    EXPECT_EQ(program.vertex.find("#version"), std::string_view::npos) << program.name;
    EXPECT_EQ(program.fragment.find("#version"), std::string_view::npos) << program.name;
  }
  EXPECT_THROW((void)shaderProgram("no-such-program"), std::out_of_range);
}

TEST(Shaders, MeshVariantsEachHaveTheirOwnPlace) {
  // Each pass looks its program up by index: two variants in one place would draw one pass
  // with the other's shadows, fog or texturing.
  ASSERT_EQ(meshVariants().size(), kMeshVariantCount);
  // Equal define strings collapse in the set, so a full count proves that no two variants compile
  // from the same defines.
  std::set<std::string> defines;
  for (std::size_t i = 0; i < meshVariants().size(); ++i) {
    const MeshVariant& v = meshVariants()[i];
    EXPECT_EQ(meshVariantIndex(v), i);
    defines.insert(meshVariantDefines(v));
  }
  EXPECT_EQ(defines.size(), kMeshVariantCount);
  EXPECT_EQ(withHeader(ShaderDialect::DesktopCore33, "void main() {}\n", "#define A 1\n"),
            "#version 330 core\n#define A 1\nvoid main() {}\n");
}

}  // namespace
}  // namespace ss::render
