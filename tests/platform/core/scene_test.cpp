// Scene files, the build list, loading by index and name, kept objects and errors.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/SceneError.h"
#include "platform/core/SceneManager.h"
#include "tests/platform/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace ss;
using namespace ss::testing;

namespace {

// Requests a scene change in the middle of its Update and then keeps working.
class Switcher : public Component {
 public:
  std::string target;
  bool ranAfterRequest = false;
  void Update() override {
    // An empty target means nothing to request, so the component can sit idle.
    if (target.empty()) return;
    // Only files the request. The component and its scene stay alive until the frame ends, which
    // is why the lines below may still use them.
    world().scenes().loadScene(target);
    ranAfterRequest = true;
    log().info("after request in " + world().scenes().activeSceneName());
  }
};

// Lives for the whole run, like a music player or a service host.
class Keeper : public Component {
 public:
  static inline Keeper* instance = nullptr;
  void Awake() override {
    // A copy that wakes while another instance is registered gives way: it destroys its own object
    // and returns before it can take over the pointer or be kept across loads.
    if (instance && instance != this) {
      world().destroy(&gameObject());
      return;
    }
    instance = this;
    world().keepAcrossLoads(&gameObject());
  }
  void OnDestroy() override {
    // The copy that removed itself gets this call too; without the check it would clear the
    // pointer to the one that stays.
    if (instance == this) instance = nullptr;
  }
};

class Scenes : public ::testing::Test {
 protected:
  Scenes() : t(STEELSHIFT_FIXTURE_DIR "/scene") {
    journal().clear();
    // The pointer is static and outlasts each test's world. A leftover value would make the next
    // Keeper treat itself as a copy.
    Keeper::instance = nullptr;
    auto& r = t.world().registry();
    // The types go in before any load, since a scene that names an unregistered type is rejected.
    Probe::registerType(r);
    r.add<Switcher>("Switcher").field("target", &Switcher::target);
    r.add<Keeper>("Keeper");
    t.world().scenes().loadBuildList();
  }
  TestWorld t;
};

TEST_F(Scenes, BuildListGivesIndicesAndLoadsByIndexAndName) {
  auto& sm = t.world().scenes();
  ASSERT_EQ(sm.sceneCount(), 3u);
  EXPECT_EQ(sm.buildIndexOf("first"), 0);
  EXPECT_EQ(sm.buildIndexOf("second"), 1);
  // An unknown name gives -1 and is not an error.
  EXPECT_EQ(sm.buildIndexOf("nowhere"), -1);
  // Switches before it returns, so no frame is needed. The loadScene call below only takes effect
  // through the frame stepped after it.
  sm.loadNow(0);
  EXPECT_EQ(sm.activeSceneName(), "first");
  EXPECT_EQ(sm.activeSceneIndex(), 0);
  sm.loadScene(1);
  t.step();
  EXPECT_EQ(sm.activeSceneName(), "second");
  EXPECT_NE(t.world().find("SecondThing"), nullptr);
  EXPECT_EQ(t.world().find("FirstThing"), nullptr) << "loading replaces the scene's objects";
}

TEST_F(Scenes, AChangeRequestedInAHandlerTakesEffectAfterTheFrame) {
  auto& sm = t.world().scenes();
  sm.loadNow("first");
  // The target is set after the scene was loaded, so the request goes out in the Update of the
  // next frame.
  t.world().find("FirstThing")->addComponent<Switcher>()->target = "second";
  journal().clear();
  t.step();
  // The line was written after the request and names the old scene, which shows both that the
  // Update ran to its end and that the switch had not happened yet.
  EXPECT_TRUE(t.log().contains("after request in first")) << "the handler goes on in the old scene";
  EXPECT_EQ(sm.activeSceneName(), "second");
  // The first scene's probe still got its late call in that frame, then was torn down.
  auto lines = journalOf("first");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 3], "first.LateUpdate");
  EXPECT_EQ(lines[lines.size() - 2], "first.OnDisable");
  EXPECT_EQ(lines.back(), "first.OnDestroy");
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsSurviveAndLaterCopiesRemoveThemselves) {
  auto& sm = t.world().scenes();
  sm.loadNow("first");  // holds a Keeper
  Keeper* first = Keeper::instance;
  ASSERT_NE(first, nullptr);
  sm.loadNow("second");
  sm.loadNow("first");  // a second Keeper arrives and removes itself
  // The copy destroyed itself in Awake, which takes effect at the end of a frame; without this
  // step both would still be counted.
  t.step();
  EXPECT_EQ(Keeper::instance, first);
  int keepers = 0;
  // Counts through the world's whole object list, so a surplus copy shows up whatever its name.
  for (const auto& o : t.world().objects())
    if (o->getComponent<Keeper>()) ++keepers;
  EXPECT_EQ(keepers, 1);
}

TEST_F(Scenes, BackgroundLoadReportsProgressAndSwitchesOnALaterFrame) {
  auto& sm = t.world().scenes();
  sm.loadNow("first");
  auto op = sm.loadSceneAsync("second");
  // The handle is returned before the switch, while the old scene is still the active one.
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(sm.activeSceneName(), "first");
  // Waits until the file has been read, so the single step below is certain to find it ready,
  // however slow the disk is.
  sm.waitForBackgroundReads();
  EXPECT_EQ(sm.activeSceneName(), "first") << "the switch waits for the end of a frame";
  t.step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(sm.activeSceneName(), "second");
}

TEST_F(Scenes, UnknownScenesAtRunTimeAreReportedAndTheCurrentOneStays) {
  auto& sm = t.world().scenes();
  sm.loadNow("first");
  // loadScene reports an unknown name or index in the log and goes on, whereas loadNow throws a
  // SceneError.
  sm.loadScene("nowhere");
  sm.loadScene(42);
  t.step();
  EXPECT_EQ(sm.activeSceneName(), "first");
  EXPECT_TRUE(t.log().containsFragment("nowhere"));
  EXPECT_TRUE(t.log().containsFragment("42"));
}

TEST_F(Scenes, FindSeesOnlyActiveObjectsAndChildrenAreFoundByName) {
  t.loadSceneJson(R"({"objects": [
    {"name": "Root", "tag": "Player", "children": [
      {"name": "Arm", "children": [{"name": "Hand", "tag": "Hand"}]},
      {"name": "Hidden", "active": false, "tag": "EnemyRobot"}]},
    {"name": "Other", "tag": "EnemyRobot"}
  ]})");
  auto& w = t.world();
  EXPECT_NE(w.find("Root"), nullptr);
  EXPECT_NE(w.find("Hand"), nullptr);
  EXPECT_NE(w.find("Root/Arm/Hand"), nullptr);
  EXPECT_EQ(w.find("Hidden"), nullptr);
  EXPECT_NE(w.findByPath("Root/Hidden"), nullptr) << "by path, hidden ones too";
  // Two objects carry this tag, but the one below Root is inactive and left out.
  EXPECT_EQ(w.findAllWithTag("EnemyRobot").size(), 1u);
  EXPECT_EQ(w.findWithTag("Player"), w.find("Root"));
  Transform& root = w.find("Root")->transform();
  EXPECT_NE(root.find("Hidden"), nullptr) << "direct children by name include hidden ones";
  EXPECT_EQ(root.find("Hand"), nullptr) << "only direct children";
  w.find("Root/Arm")->setActive(false);
  // Hand was not switched off itself; its inactive parent is enough to hide it from the search.
  EXPECT_EQ(w.findWithTag("Hand"), nullptr);
}

// One faulty scene, and a piece of text that its error message must contain.
struct BadScene {
  const char* json;
  const char* fragment;
};

// Built on the scene fixture, so Probe is registered and a row fails for its own fault and not for
// an unknown type.
class BadScenes : public Scenes, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadScenes, AreRejectedWithTheFileAndThePlaceNamed) {
  try {
    // The JSON is handed over already parsed; the last argument is the file name that the error
    // has to quote.
    t.world().scenes().loadFromJson(nlohmann::json::parse(GetParam().json), "bad", "scenes/bad.json");
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find("scenes/bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find(GetParam().fragment), std::string::npos) << msg;
  }
  // Some rows fail only at a component, reference or template, when the object's own name was in
  // order, so this also covers a load broken off halfway.
  EXPECT_TRUE(t.world().objects().empty()) << "nothing half-built is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenes,
    ::testing::Values(
        BadScene{R"({"things": []})", "\"objects\""}, BadScene{R"({"objects": [{"tag": "x"}]})", "\"name\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "unknown component type \"Nope\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": "ten"}]}]})",
                 "Probe.number: expected a number"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "labl": "x"}]}]})", "labl: no field"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": {"ref": "B/C"}}]}]})",
                 "no object at path \"B/C\""},
        BadScene{R"({"objects": [{"name": "A", "position": [1, 2]}]})", "a list of 3 numbers"},
        BadScene{R"({"objects": [{"name": "A", "template": "templates/missing.json"}]})", "missing.json"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return "case" + std::to_string(info.index); });

TEST(SceneFiles, AMissingOrBrokenFileNamesTheFile) {
  TestWorld t(STEELSHIFT_FIXTURE_DIR "/scene");
  // With loadNow the caller gets the fault as an exception, and no frame has to run first.
  EXPECT_THROW(t.world().scenes().loadNow("nowhere"), SceneError);
  try {
    t.world().scenes().loadNow("broken");
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos);
  }
}

TEST_F(Scenes, AReadAheadIsTakenByTheLoadOfItsNameOnly) {
  auto& sm = t.world().scenes();
  // Reads ahead without switching: the load of another name below still brings up that other
  // scene.
  sm.readAhead("second");
  sm.loadNow("first");  // another name reads its own file
  EXPECT_EQ(sm.activeSceneName(), "first");
  EXPECT_NE(t.world().find("FirstThing"), nullptr);
  // The intervening load must not have used up or replaced what was read for this name.
  sm.loadNow("second");
  EXPECT_EQ(sm.activeSceneName(), "second");
  EXPECT_NE(t.world().find("SecondThing"), nullptr);
  EXPECT_EQ(t.world().find("FirstThing"), nullptr);
}

TEST(SceneFiles, AFaultInAFileReadAheadIsThrownByItsLoad) {
  TestWorld t(STEELSHIFT_FIXTURE_DIR "/scene");
  auto& sm = t.world().scenes();
  // A missing file does not throw here; the fault is held until the scene is loaded.
  sm.readAhead("nowhere");
  EXPECT_THROW(sm.loadNow("nowhere"), SceneError);
  sm.readAhead("broken");
  try {
    sm.loadNow("broken");
    // Records a failure without leaving the test, unlike FAIL, so the last check still runs.
    ADD_FAILURE() << "a broken file read ahead loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos);
  }
  // Taken once: the next load reads the file again and still reports its fault.
  EXPECT_THROW(sm.loadNow("broken"), SceneError);
}

TEST(SceneFiles, TemplatesInScenesTakeOverridesAndLocalReferences) {
  TestWorld t(STEELSHIFT_FIXTURE_DIR "/scene");
  Probe::registerType(t.world().registry());
  // Enemy1 lists a Probe with only a number. It is laid over the template's Probe and not added as
  // a second one, so the label keeps the template's value.
  t.loadSceneJson(R"({"objects": [
    {"name": "Enemy1", "template": "templates/enemy.json", "position": [5, 0, 0],
     "components": [{"type": "Probe", "number": 7}]},
    {"name": "Enemy2", "template": "templates/enemy.json", "active": false}
  ]})");
  GameObject* e1 = t.find("Enemy1");
  GameObject* e2 = t.find("Enemy2");
  ASSERT_TRUE(e1 && e2);
  EXPECT_EQ(e1->transform().position(), glm::vec3(5, 0, 0));
  auto* p1 = e1->getComponent<Probe>();
  EXPECT_EQ(p1->number, 7.0f);
  EXPECT_EQ(p1->label, "enemy") << "fields the scene does not override keep the template's value";
  // The template's reference is resolved inside each copy, so each enemy points at its own Gun and
  // not at the other's.
  EXPECT_EQ(p1->other.get(), &e1->transform().find("Gun")->gameObject());
  // The second enemy is inactive, yet its reference is filled in all the same.
  EXPECT_EQ(e2->getComponent<Probe>()->other.get(), &e2->transform().find("Gun")->gameObject());
  EXPECT_FALSE(e2->activeSelf());
}

}  // namespace
