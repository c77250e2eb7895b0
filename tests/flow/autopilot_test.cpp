// The autopilot plays the shipped game the way a person does, through keys, finger drags
// and clicks only, headless with real physics, navigation and projectiles: it wins levels
// played alone, goes through the menus from the consent screen into mission 2, gives up
// at time-up, and repeats itself exactly with the same seed and a fixed step.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/state/Keys.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/flow/FlowSupport.h"
#include "tests/support/TempDir.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The design events of an analytics log, without their time stamps.
std::vector<std::string> events(const std::filesystem::path& log) {
  std::vector<std::string> out;
  std::istringstream in(readFile(log));
  for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find('\t') + 1));
  return out;
}

/// The autopilot's own lines of a run's output.
std::vector<std::string> autopilotLines(const std::string& output) {
  std::vector<std::string> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("autopilot:", 0) == 0) out.push_back(line);
  return out;
}

std::string levelRun(int level) {
  return "--headless --autopilot --scene levels --level " + std::to_string(level) + " --fixed-dt 0.02 --frames 9000";
}

class AutopilotLevel : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotLevel, WinsTheLevelWithinItsTimeThroughAPersonsInputs) {
  const int level = GetParam();
  ss::testing::TempDir data;
  const auto r = ss::testing::runProgram(levelRun(level), data.path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("autopilot: level " + std::to_string(level) + " won in "), std::string::npos) << r.output;
  const auto log = events(data.path() / "analytics.log");
  EXPECT_NE(std::find(log.begin(), log.end(), "LevelProgression:" + std::to_string(level) + "_LevelComplete"),
            log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "LevelProgression:" + std::to_string(level) + "_LevelFailed"), log.end());
}

// One enemy robot (levels 1 and 6) and five (levels 5, 15, 25 and 30), under the looks of
// the first, second, third, fifth and last missions.
INSTANTIATE_TEST_SUITE_P(Levels, AutopilotLevel, ::testing::Values(1, 5, 6, 15, 25, 30),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

TEST(Autopilot, GoesFromTheConsentScreenThroughTheMenusToLevelSixOfMissionTwo) {
  ss::testing::TempDir data;
  const auto r =
      ss::testing::runProgram("--headless --autopilot --scene 0 --autopilot-levels 1-6 --fixed-dt 0.02", data.path());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto lines = autopilotLines(r.output);
  for (int level = 1; level <= 6; ++level)
    EXPECT_NE(r.output.find("autopilot: level " + std::to_string(level) + " won"), std::string::npos) << r.output;
  const auto log = events(data.path() / "analytics.log");
  EXPECT_NE(std::find(log.begin(), log.end(), "LevelProgression:6_LevelComplete"), log.end());
  auto prefs =
      ss::PreferenceStore::open(data.path() / "progress.db", [](ss::PreferenceStore::Severity, const std::string&) {});
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->getInt(keys::LevelOpen), 7);
  EXPECT_EQ(prefs->getInt(keys::MissionOpen), 2);
  EXPECT_EQ(prefs->getInt(keys::userConsent), 1) << "the consent screen was answered yes";
}

TEST(Autopilot, TwoRunsWithTheSameSeedAndStepAreTheSame) {
  ss::testing::TempDir first, second;
  const std::string args = levelRun(2) + " --seed 7 --verbose";
  const auto a = ss::testing::runProgram(args, first.path());
  const auto b = ss::testing::runProgram(args, second.path());
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  // The autopilot's once-a-second positions, its result line and the design events.
  const auto linesA = autopilotLines(a.output);
  EXPECT_GT(linesA.size(), 10u);
  EXPECT_EQ(linesA, autopilotLines(b.output));
  EXPECT_EQ(events(first.path() / "analytics.log"), events(second.path() / "analytics.log"));
}

TEST(Autopilot, GivesUpAtTimeUpWhenTheLevelCannotBeWonInItsTime) {
  // The shipped gameplay scene with an eight-second limit: five robots cannot be reached.
  ss::testing::TempDir dir;
  nlohmann::json scene = nlohmann::json::parse(readFile(STEELSHIFT_ASSET_DIR "/scenes/levels.json"));
  for (auto& object : scene["objects"])
    if (object["name"] == "MainCamera")
      for (auto& c : object["components"])
        if (c["type"] == "GameSetup") c["maxTime"] = 8.0;
  std::ofstream(dir.path() / "levels.json") << scene.dump();
  const auto r = ss::testing::runProgram("--headless --autopilot --scene " + (dir.path() / "levels.json").string() +
                                             " --level 5 --fixed-dt 0.02 --frames 3000",
                                         dir.path() / "data");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("autopilot: level 5 time up in "), std::string::npos) << r.output;
}

TEST(Autopilot, RidesTheBikeForALongWayAndWinsSoonerThanOnFoot) {
  // Level 1 with the robot starting at the far corner of the city from its enemy robot.
  ss::testing::TempDir dir;
  nlohmann::json scene = nlohmann::json::parse(readFile(STEELSHIFT_ASSET_DIR "/scenes/levels.json"));
  for (auto& object : scene["objects"])
    if (object["name"] == "SpawnPoints") object["children"][0]["position"] = {130.0, 0.0, 130.0};
  std::ofstream(dir.path() / "levels.json") << scene.dump();
  const auto r =
      ss::testing::runProgram("--headless --autopilot --verbose --scene " + (dir.path() / "levels.json").string() +
                                  " --level 1 --fixed-dt 0.02 --frames 9000",
                              dir.path() / "data");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("autopilot: riding at"), std::string::npos) << "the bike carried the robot";
  const std::string won = "autopilot: level 1 won in ";
  const auto at = r.output.find(won);
  ASSERT_NE(at, std::string::npos) << r.output;
  // About 260 m: some 45 s on foot; riding most of it takes less, transformations included.
  EXPECT_LT(std::stod(r.output.substr(at + won.size())), 45.0) << r.output.substr(at, 80);
}

TEST(Autopilot, ABadLevelRangeIsRefused) {
  ss::testing::TempDir data;
  for (const char* range : {"0-3", "5-2", "1-31", "two"}) {
    const auto r =
        ss::testing::runProgram(std::string("--headless --autopilot --autopilot-levels ") + range, data.path());
    EXPECT_EQ(r.exitCode, 2) << range;
    EXPECT_NE(r.output.find("--autopilot-levels wants A-B"), std::string::npos) << range << "\n" << r.output;
  }
}

}  // namespace
