/*
 * Checks how the render settings of a scene, given as JSON, become an Environment.
 * readSceneEnvironment returns a complete Environment whatever it is given and appends a message
 * to `problems` for what it could not use. The tests go from no settings, through a full block, to
 * a table of wrong values, where a bad value leaves the default in place and is named by its
 * dotted key.
 */
#include "platform/render/SceneEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ss::render {
namespace {

TEST(SceneEnvironmentTest, MissingSettingsGiveTheEngineDefaults) {
  std::vector<std::string> problems;
  // A default-constructed json is null, which counts as no settings and not as an error.
  const Environment env = readSceneEnvironment(nlohmann::json(), problems);
  const Environment defaults;
  EXPECT_EQ(env.ambient, defaults.ambient);
  EXPECT_EQ(env.fog.mode, FogMode::None);
  EXPECT_EQ(env.sky.top, defaults.sky.top);
  EXPECT_EQ(env.sun.direction, defaults.sun.direction);
  EXPECT_TRUE(problems.empty());
}

TEST(SceneEnvironmentTest, EveryBlockIsRead) {
  std::vector<std::string> problems;
  const Environment env = readSceneEnvironment(nlohmann::json::parse(R"({
      "ambient": 0.4,
      "sky": {"top": [0, 0, 1], "horizon": [1, 1, 1]},
      "fog": {"mode": "exponential", "color": [0.5, 0.5, 0.5], "density": 0.05},
      "sun": {"direction": [0, -1, 0], "color": [1, 0.9, 0.8], "intensity": 2, "shadows": false,
              "shadowDistance": 70, "shadowBias": 0.003}})"),
                                               problems);
  EXPECT_TRUE(problems.empty());
  // A single number fills all three channels.
  EXPECT_EQ(env.ambient, glm::vec3(0.4f));
  EXPECT_EQ(env.sky.top, glm::vec3(0, 0, 1));
  EXPECT_EQ(env.sky.horizon, glm::vec3(1));
  EXPECT_EQ(env.fog.mode, FogMode::Exponential);
  EXPECT_FLOAT_EQ(env.fog.density, 0.05f);
  EXPECT_EQ(env.sun.direction, glm::vec3(0, -1, 0));
  // The colour is stored with the intensity multiplied in: (1, 0.9, 0.8) * 2 = (2, 1.8, 1.6).
  EXPECT_EQ(env.sun.color, glm::vec3(2.0f, 1.8f, 1.6f));
  EXPECT_FALSE(env.sun.castShadows);
  EXPECT_FLOAT_EQ(env.sun.shadowDistance, 70.0f);
  EXPECT_FLOAT_EQ(env.sun.shadowBias, 0.003f);
}

TEST(SceneEnvironmentTest, WrongValuesKeepTheirDefaultAndAreNamed) {
  struct Case {
    const char* json;
    const char* namedKey;
  };
  // Each entry holds one mistake: a wrong type, a wrong length, an unknown word, a direction
  // without length, or a root that is not an object.
  const Case cases[] = {
      {R"({"ambient": "bright"})", "render.ambient"},
      {R"({"ambient": [1, 2]})", "render.ambient"},
      {R"({"fog": {"mode": "thick"}})", "render.fog.mode"},
      {R"({"fog": {"end": "far"}})", "render.fog.end"},
      {R"({"sky": [1, 2, 3]})", "render.sky"},
      {R"({"sun": {"direction": [0, 0, 0]}})", "render.sun.direction"},
      {R"({"sun": {"shadows": 1}})", "render.sun.shadows"},
      {R"([1, 2])", "render"},
  };
  const Environment defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> problems;
    const Environment env = readSceneEnvironment(nlohmann::json::parse(c.json), problems);
    // Exactly one message per mistake; the assert also guards the `problems[0]` below.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.namedKey), std::string::npos) << problems[0];
    EXPECT_EQ(env.ambient, defaults.ambient);
    EXPECT_EQ(env.fog.mode, defaults.fog.mode);
    EXPECT_EQ(env.fog.end, defaults.fog.end);
    EXPECT_EQ(env.sun.direction, defaults.sun.direction);
    EXPECT_EQ(env.sun.castShadows, defaults.sun.castShadows);
  }
}

}  // namespace
}  // namespace ss::render
