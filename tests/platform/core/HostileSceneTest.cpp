// Scene and template files written to hurt: deep nesting, templates that place
// themselves, numbers no float holds, template paths that leave the asset folder. Each
// is refused with a SceneError naming the file, and the world is left as it was.

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/SceneError.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "tests/platform/core/Probe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

using namespace ss;
using namespace ss::testing;

namespace {

// Writes scene and template files into a temporary asset folder, loads them into a TestWorld and
// checks both the error text and what is left in the world. The table test sends every case
// through loadError, which turns a SceneError into its message. The tests after it cover nesting
// that must still load, templates spawned with instantiate, and scene changes requested while
// another scene is active. There the failure arrives as a log line instead of an exception, and
// only after the world has been stepped.
void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

/// An object holding `depth` objects nested as children (the outermost included).
std::string nestedObjects(int depth) {
  // Depth 2 gives {"name": "n", "children": [{"name": "n", "children": []}]}. Only the innermost
  // list is empty, which NestingWithinTheLimitsStillLoads relies on to find the place for its
  // template.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

std::string sceneWith(const std::string& object) { return R"({"objects": [)" + object + "]}"; }

// A throw-away asset folder ("assets/" inside a temporary folder) with scenes and templates.
class HostileScenes : public ::testing::Test {
 public:  // the cases below write their own files
  HostileScenes() { std::filesystem::create_directories(assets() / "scenes"); }

  std::filesystem::path assets() const { return folder_.path() / "assets"; }
  void writeScene(const std::string& name, const std::string& text) {
    writeFile(assets() / "scenes" / (name + ".json"), text);
  }
  void writeTemplate(const std::string& name, const std::string& text) { writeFile(assets() / name, text); }

  /// Loads scene `name` of the asset folder at once; the SceneError's message, or "" when it loaded.
  std::string loadError(const std::string& name) {
    // A new world for each load means that objects found after a failure can only come from that
    // load. Probe is registered before loading because one of the scenes has a component of that
    // type.
    world_ = std::make_unique<TestWorld>(assets());
    Probe::registerType(world_->world().registry());
    try {
      world_->loadScene(name);
    } catch (const SceneError& e) {
      EXPECT_TRUE(world_->world().objects().empty()) << "nothing half-built is left behind";
      return e.what();
    }
    // An empty string stands for success, so callers have to test for it before they search the
    // message.
    return {};
  }

  // Declared before world_, so the world is destroyed while its asset folder still exists.
  TempDir folder_{"steelshift-hostile-scene"};
  std::unique_ptr<TestWorld> world_;
};

TEST_F(HostileScenes, AreRefusedWithTheFileAndTheReasonNamed) {
  struct Case {
    const char* name;
    std::function<std::string(HostileScenes&)> makeScene;  // writes what it needs, returns the scene text
    // Every fragment has to occur in the message, in no particular order.
    std::vector<std::string> fragments;
  };
  // Built once and captured by reference, since the text is two million characters long.
  const std::string deepValue = std::string(1000000, '[') + std::string(1000000, ']');
  // Each nested object adds two levels of values, itself and its "children" list. With the scene's
  // own two levels, 3000 objects make 6002 and break the limit of 200 values, while 80 objects
  // make 162 and get as far as the limit of 64 objects.
  const Case cases[] = {
      {"objects nested 3000 deep",
       [](HostileScenes&) { return sceneWith(nestedObjects(3000)); },
       {"values are nested more than 200 deep"}},
      {"objects nested 80 deep",
       [](HostileScenes&) { return sceneWith(nestedObjects(80)); },
       {"objects are nested more than 64 deep"}},
      {"a million-deep value under an ignored key",
       [&](HostileScenes&) { return R"({"objects": [], "notes": )" + deepValue + "}"; },
       {"values are nested more than 200 deep"}},
      {"a number no double holds",
       [](HostileScenes&) { return sceneWith(R"({"name": "A", "position": [1e400, 0, 0]})"); },
       {"not valid JSON", "number overflow"}},
      {"a position no float holds",
       [](HostileScenes&) { return sceneWith(R"({"name": "A", "position": [1e39, 0, 0]})"); },
       {"\"A\"", "numbers in range"}},
      {"a scale no float holds",
       [](HostileScenes&) { return sceneWith(R"({"name": "A", "scale": -1e300})"); },
       {"\"A\"", "a number in range"}},
      {"a float field no float holds",
       [](HostileScenes&) {
         // The largest float is about 3.4e38, so 3.5e38 is a valid double that does not fit the
         // field.
         return sceneWith(R"({"name": "A", "components": [{"type": "Probe", "number": 3.5e38}]})");
       },
       {"Probe.number", "a number in range"}},
      {"a layer beyond 32 bits",
       [](HostileScenes&) { return sceneWith(R"({"name": "A", "layer": 4294967297})"); },
       {"\"layer\" must be a whole number from 0 to 31"}},
      {"a template that places itself",
       [](HostileScenes& t) {
         // The child names the very file it stands in, so the chain in the message shows the same
         // path twice.
         t.writeTemplate("templates/loop.json", R"({"name": "L", "children": [{"template": "templates/loop.json"}]})");
         return sceneWith(R"({"name": "A", "template": "templates/loop.json"})");
       },
       {"template \"templates/loop.json\" places itself (templates/loop.json -> templates/loop.json)"}},
      {"two templates that place each other",
       [](HostileScenes& t) {
         t.writeTemplate("templates/ping.json", R"({"name": "P", "children": [{"template": "templates/pong.json"}]})");
         t.writeTemplate("templates/pong.json", R"({"name": "Q", "children": [{"template": "templates/ping.json"}]})");
         return sceneWith(R"({"name": "A", "template": "templates/ping.json"})");
       },
       {"places itself (templates/ping.json -> templates/pong.json -> templates/ping.json)"}},
      {"a chain of 20 templates",
       [](HostileScenes& t) {
         // Each file places the next, t0 to t20, and none comes twice. The chain is therefore
         // refused for its length, not as a loop.
         for (int i = 0; i < 20; ++i)
           t.writeTemplate(
               "templates/t" + std::to_string(i) + ".json",
               R"({"name": "T", "children": [{"template": "templates/t)" + std::to_string(i + 1) + R"(.json"}]})");
         // The last file exists and places nothing, so a missing template cannot be the reason for
         // the refusal.
         t.writeTemplate("templates/t20.json", R"({"name": "End"})");
         return sceneWith(R"({"name": "A", "template": "templates/t0.json"})");
       },
       {"templates placing templates are nested more than 16 deep"}},
      {"a template outside the asset folder",
       [](HostileScenes& t) {
         // The file really is there, so the error has to come from the path and not from a failed
         // read.
         writeFile(t.folder_.path() / "outside.json", R"({"name": "Outside"})");
         return sceneWith(R"({"name": "A", "template": "../outside.json"})");
       },
       {"../outside.json", "a path inside the asset folder"}},
      {"a template by absolute path",
       [](HostileScenes& t) {
         writeFile(t.folder_.path() / "outside.json", R"({"name": "Outside"})");
         return sceneWith(R"({"name": "A", "template": ")" + (t.folder_.path() / "outside.json").string() + R"("})");
       },
       {"a path inside the asset folder"}},
      {"a template through a link that leaves the asset folder",
       [](HostileScenes& t) {
         writeFile(t.folder_.path() / "elsewhere" / "x.json", R"({"name": "Outside"})");
         // As text, "linked/x.json" stays inside the asset folder; only following the link shows
         // that the file lies elsewhere.
         std::filesystem::create_directory_symlink(t.folder_.path() / "elsewhere", t.assets() / "linked");
         return sceneWith(R"({"name": "A", "template": "linked/x.json"})");
       },
       {"linked/x.json", "outside the asset folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // makeScene runs first and writes the templates its scene needs. The cases share one asset
    // folder, so files from earlier cases remain and only hostile.json is replaced each time.
    writeScene("hostile", c.makeScene(*this));
    const std::string error = loadError("hostile");
    ASSERT_FALSE(error.empty()) << "the scene was accepted";
    // The scene file is named even when the fault lies in a template it places.
    EXPECT_NE(error.find((assets() / "scenes" / "hostile.json").string()), std::string::npos) << error;
    for (const auto& fragment : c.fragments) EXPECT_NE(error.find(fragment), std::string::npos) << error;
    // Guards against an error that quotes its input, which for the million-deep value would be
    // enormous.
    EXPECT_LT(error.size(), 2000u) << "the message stays readable";
  }
}

TEST_F(HostileScenes, NestingWithinTheLimitsStillLoads) {
  writeTemplate("templates/leaf.json", R"({"name": "Leaf", "children": [{"name": "Tip"}]})");
  std::string deep = nestedObjects(60);
  // Puts the template in the innermost list. Sixty objects, then L, then its child Tip make 62
  // levels, just inside the limit of 64.
  deep.replace(deep.find("[]"), 2, R"([{"name": "L", "template": "templates/leaf.json"}])");
  writeScene("deep", sceneWith(deep));
  EXPECT_EQ(loadError("deep"), "");
  std::string path = "n";
  // Adds 59 more names to the first, one for each of the 60 nested objects.
  for (int i = 1; i < 60; ++i) path += "/n";
  EXPECT_NE(world_->find(path + "/L/Tip"), nullptr);
}

// A template spawned while the game runs goes through the same checks.
TEST_F(HostileScenes, SpawningATemplateThatPlacesItselfIsRefused) {
  writeTemplate("templates/loop.json", R"({"name": "L", "children": [{"template": "templates/loop.json"}]})");
  TestWorld t(assets());
  // Loading the template is expected to succeed, so it stays outside the try; the loop is refused
  // when the template is instantiated.
  TemplateRef loop = t.world().loadTemplate("templates/loop.json");
  try {
    t.world().instantiate(loop);
    FAIL() << "spawned";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("places itself"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(t.world().objects().empty());
}

TEST_F(HostileScenes, ASpawnThatFailsPartWayLeavesNoTaggedObjectBehind) {
  // The tagged root is built before its child's missing template stops the spawn.
  writeTemplate("templates/broken.json",
                R"({"name": "Spawned", "tag": "EnemyCar", "children": [{"template": "templates/missing.json"}]})");
  TestWorld t(assets());
  TemplateRef broken = t.world().loadTemplate("templates/broken.json");
  EXPECT_THROW(t.world().instantiate(broken), SceneError);
  EXPECT_TRUE(t.world().objects().empty());
  EXPECT_EQ(t.world().findWithTag("EnemyCar"), nullptr) << "the tag index holds no freed object";
  // A new object with the same tag must be the one found, which shows that the failed spawn left
  // no entry in front of it.
  GameObject* car = t.world().createObject("Car");
  car->setTag("EnemyCar");
  EXPECT_EQ(t.world().findWithTag("EnemyCar"), car);
}

// Loaded in the background and switched to at the end of a frame, a bad file is logged
// with its name and the current scene stays.
TEST_F(HostileScenes, ABadSceneRequestedWhilePlayingIsLoggedAndTheCurrentSceneStays) {
  writeScene("good", sceneWith(R"({"name": "Good"})"));
  writeScene("deep", sceneWith(nestedObjects(3000)));
  writeScene("huge", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
  TestWorld t(assets());
  t.loadScene("good");
  for (const char* name : {"deep", "huge"}) {
    SCOPED_TRACE(name);
    // The count below covers one scene name, so lines from the previous round must go.
    t.log().clear();
    t.world().scenes().loadScene(name);
    t.step();
    auto op = t.world().scenes().loadSceneAsync(name);
    // Waits for the file to be read, so that the single step after it is enough to finish the
    // request.
    t.world().scenes().waitForBackgroundReads();
    t.step();
    // A failed load still counts as done, so code polling the operation does not wait for ever.
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(t.world().scenes().activeSceneName(), "good");
    EXPECT_NE(t.find("Good"), nullptr);
    // Two equal lines are expected, one from loadScene and one from loadSceneAsync.
    EXPECT_EQ(t.log().count("Scene couldn't be loaded: " + (assets() / "scenes" / name).string() + ".json: " +
                            (std::string(name) == "deep" ? "values are nested more than 200 deep"
                                                         : "not valid JSON: [json.exception.out_of_range.406] "
                                                           "number overflow parsing '1e400'")),
              2u);
  }
}

}  // namespace
