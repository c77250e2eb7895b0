/*
 * Checks that broken controller and clip documents are refused with an AnimationDataError that
 * points at the exact file and field, and that the shipped robot files load and behave. Controller
 * cases load fixture files from disk through loadAnimatorController, while clip cases hand inline
 * JSON to parseClips under an invented file name. Both tables feed parameterized tests, so
 * covering another fault means adding a row, plus a fixture file when it concerns a controller's
 * content. The shipped files are then run through an Animator and a ClipPlayer, using the state,
 * parameter and clip names they must keep.
 */
#include "AnimTestSupport.h"

#include "platform/anim/AnimationDataError.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipFile.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/anim/ControllerFile.h"

#include <gmock/gmock.h>

namespace ss::anim {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// One fixture and the error it must cause. The field is compared exactly and stays empty where no
// JSON path applies, as for a missing file or a syntax error, while errorFile and problem are only
// fragments to be found.
struct BadControllerCase {
  const char* file;
  const char* errorFile;  ///< file the message must name (may be a listed clip file)
  const char* field;
  const char* problem;

  // Lets gtest print the file name for a failing case instead of the raw bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const BadControllerCase& c) { return out << c.file; }
};

class BadControllerFile : public ::testing::TestWithParam<BadControllerCase> {};

TEST_P(BadControllerFile, NamesTheFileAndTheField) {
  const BadControllerCase& c = GetParam();
  const auto path = testing::fixtureDir() / c.file;
  try {
    (void)loadAnimatorController(path);
    // Without this a file that loads would pass, since the expectations sit in the catch block. An
    // exception of another type is not caught here and fails the test as well.
    FAIL() << "loaded " << c.file;
  } catch (const AnimationDataError& error) {
    // A fragment is enough because the path was built from the fixture folder. For the missing
    // clip file the error must name the listed no_such.clips.json, not the controller that lists
    // it.
    EXPECT_THAT(error.file(), HasSubstr(c.errorFile));
    EXPECT_EQ(error.field(), c.field);
    EXPECT_THAT(error.what(), StartsWith(error.file()));
    EXPECT_THAT(error.what(), HasSubstr(c.problem));
  }
}

// Indexes in the expected fields count from zero, so states[1].clip is the second state and
// rotation[1].t the second key, the first one that can break the order.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadControllerFile,
    ::testing::Values(
        BadControllerCase{"bad_unknown_state.controller.json", "bad_unknown_state.controller.json", "transitions[0].to",
                          "unknown state 'shot'"},
        BadControllerCase{"bad_missing_clip.controller.json", "bad_missing_clip.controller.json", "states[1].clip",
                          "unknown clip 'jump'"},
        BadControllerCase{"bad_syntax.controller.json", "bad_syntax.controller.json", "", "not valid JSON"},
        BadControllerCase{"bad_missing_clip_file.controller.json", "no_such.clips.json", "",
                          "animation file not found"},
        BadControllerCase{"bad_condition_type.controller.json", "bad_condition_type.controller.json",
                          "transitions[0].conditions[0].mode", "does not fit the type of parameter 'Speed'"},
        BadControllerCase{"bad_key_order.controller.json", "bad_key_order.controller.json",
                          "clips[0].parts.Arm.rotation[1].t", "increase strictly"},
        BadControllerCase{"does_not_exist.controller.json", "does_not_exist.controller.json", "",
                          "animation file not found"}),
    [](const auto& info) {
      // Test names may not hold dots and must be unique within the suite, so
      // bad_key_order.controller.json becomes badkeyorder. Two fixtures that differ only after the
      // first dot or in their underscores would clash.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      std::erase_if(name, [](char ch) { return ch == '_'; });
      return name;
    });

// The label doubles as the test name, so it must be unique and made of letters and digits.
struct BadClipCase {
  const char* label;
  const char* json;
  const char* field;
  const char* problem;

  friend std::ostream& operator<<(std::ostream& out, const BadClipCase& c) { return out << c.label; }
};

class BadClipDocument : public ::testing::TestWithParam<BadClipCase> {};

TEST_P(BadClipDocument, NamesTheField) {
  const BadClipCase& c = GetParam();
  ClipLibrary library;
  try {
    // The text must be well-formed JSON, because a syntax error would throw nlohmann's own
    // exception past the catch below. The file name is only a label here; nothing is read from
    // disk.
    parseClips(nlohmann::json::parse(c.json), "robot.clips.json", library);
    FAIL() << "parsed " << c.label;
  } catch (const AnimationDataError& error) {
    EXPECT_EQ(error.file(), "robot.clips.json");
    EXPECT_EQ(error.field(), c.field);
    EXPECT_THAT(error.what(), HasSubstr(c.problem));
  }
}

// Each document breaks one rule, and the path shows how deep the blame goes. A key at 2 in a clip
// of length 1 is reported on the whole position channel, a missing time on the key itself, and a
// repeated name on the second clip, clips[1].
INSTANTIATE_TEST_SUITE_P(
    Fields, BadClipDocument,
    ::testing::Values(BadClipCase{"NoClipsArray", R"({ "clip": [] })", "clips", "missing"},
                      BadClipCase{"KeyWithoutTime", R"({ "clips": [ { "name": "a", "length": 1,
            "parts": { "Arm": { "position": [ { "value": [0, 0, 0] } ] } } } ] })",
                                  "clips[0].parts.Arm.position[0].t", "missing"},
                      BadClipCase{"ShortVector", R"({ "clips": [ { "name": "a", "length": 1,
            "parts": { "Arm": { "scale": [ { "t": 0, "value": [1, 1] } ] } } } ] })",
                                  "clips[0].parts.Arm.scale[0].value", "array of 3 numbers"},
                      BadClipCase{"ZeroQuaternion", R"({ "clips": [ { "name": "a", "length": 1,
            "parts": { "Arm": { "rotation": [ { "t": 0, "quaternion": [0, 0, 0, 0] } ] } } } ] })",
                                  "clips[0].parts.Arm.rotation[0].quaternion", "must not be zero"},
                      BadClipCase{"RotationWithoutAngles", R"({ "clips": [ { "name": "a", "length": 1,
            "parts": { "Arm": { "rotation": [ { "t": 0, "value": [0, 0, 0] } ] } } } ] })",
                                  "clips[0].parts.Arm.rotation[0]", "\"euler\""},
                      BadClipCase{"KeyAfterLength", R"({ "clips": [ { "name": "a", "length": 1,
            "parts": { "Arm": { "position": [ { "t": 2, "value": [0, 0, 0] } ] } } } ] })",
                                  "clips[0].parts.Arm.position", "after the clip length"},
                      BadClipCase{"NegativeLength", R"({ "clips": [ { "name": "a", "length": -1, "parts": {} } ] })",
                                  "clips[0].length", "positive"},
                      BadClipCase{"DuplicateName", R"({ "clips": [ { "name": "a", "length": 1, "parts": {} },
                                                     { "name": "a", "length": 2, "parts": {} } ] })",
                                  "clips[1].name", "already exists"},
                      BadClipCase{"LoopNotBool",
                                  R"({ "clips": [ { "name": "a", "length": 1, "loop": "yes", "parts": {} } ] })",
                                  "clips[0].loop", "true or false"}),
    [](const auto& info) { return std::string(info.param.label); });

// With neither length nor loop given, the last key at 0.8 sets the length and the clip does not
// loop.
TEST(ClipDocument, LengthDefaultsToTheLastKey) {
  ClipLibrary library;
  parseClips(nlohmann::json::parse(R"({ "clips": [ { "name": "a",
        "parts": { "Arm": { "position": [ { "t": 0, "value": [0, 0, 0] }, { "t": 0.8, "value": [1, 0, 0] } ] } } } ] })"),
             "a.json", library);
  EXPECT_FLOAT_EQ(library.find("a")->length(), 0.8f);
  EXPECT_FALSE(library.find("a")->looping());
}

/// The game's own robot files: they must load, and LocoMotion / shoot must behave as the game
/// code expects of them.
TEST(ShippedRobotAnimations, ControllerLoadsAndShootRoundTrips) {
  const auto path = std::filesystem::path(STEELSHIFT_ASSET_DIR) / "animations" / "robot.controller.json";
  Animator animator(loadAnimatorController(path));
  EXPECT_TRUE(animator.isInState("LocoMotion"));
  EXPECT_TRUE(animator.setFloat("Speed", 6.0f));
  animator.update(0.02f);
  EXPECT_TRUE(animator.setBool("shoot", true));
  // Fifty steps of 0.02 make one second, which gives the transition into shoot time to finish
  // while staying below the clip's 1.2 seconds.
  for (int frame = 0; frame < 50; ++frame) animator.update(0.02f);
  EXPECT_TRUE(animator.isInState("shoot"));
  animator.setBool("shoot", false);
  // Another second for the way back; Speed is still 6 from the start of the test.
  for (int frame = 0; frame < 50; ++frame) animator.update(0.02f);
  EXPECT_TRUE(animator.isInState("LocoMotion"));
  EXPECT_FALSE(animator.pose().empty());
}

TEST(ShippedRobotAnimations, ShootClipLastsAboutOnePointTwoSeconds) {
  ClipLibrary library;
  loadClipFile(std::filesystem::path(STEELSHIFT_ASSET_DIR) / "animations" / "robot.clips.json", library);
  ClipPlayer player(library);
  EXPECT_NEAR(player.clipLength("shoot"), 1.2f, 1e-5f);
  // Streaming the name tells which clip is absent when the check fails inside the loop.
  for (const char* name : {"idle", "walk", "run", "shoot"}) EXPECT_TRUE(player.hasClip(name)) << name;
}

}  // namespace
}  // namespace ss::anim
