// Lifecycle order at scene load, at spawn and at the first activation of a hidden object.

#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace ss;
using namespace ss::testing;
using Lines = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
 protected:
  // The journal still holds lines from earlier tests, and Probe has to be in this world's registry
  // before a scene names it.
  void SetUp() override {
    journal().clear();
    Probe::registerType(t.world().registry());
  }
  TestWorld t;
};

TEST_F(Lifecycle, SceneLoadWakesEveryActiveObjectThenStartsBeforeTheFirstUpdate) {
  t.loadSceneJson(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
    {"name": "B", "components": [{"type": "Probe", "label": "b"}]}
  ]})");
  // Awake and OnEnable come in pairs, object by object, during the load itself and before any
  // frame has run.
  EXPECT_EQ(journal(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  journal().clear();
  t.step(0.01f);  // half a fixed step: no FixedUpdate yet
  // A frame goes call by call, not object by object: each Start comes before the first Update, and
  // each Update before the first LateUpdate.
  EXPECT_EQ(journal(), (Lines{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
  t.loadSceneJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  struct Case {
    float dt;
    float scale;
    int frames;
    int fixedSteps;
  };
  // Steps are dt * scale * frames / 0.02. With dt 0.05 and 4 frames that is 0.2 s, so 10 steps,
  // more than one per frame; with dt 0.02 at scale 0.5 it is 0.1 s, so 5. The cases share one
  // world, and each total is a whole multiple of 0.02, so no partial step carries into the next
  // case.
  for (const Case c : {Case{0.02f, 1.0f, 10, 10}, Case{0.05f, 1.0f, 4, 10}, Case{0.01f, 1.0f, 10, 5},
                       Case{0.02f, 0.5f, 10, 5}, Case{0.02f, 0.0f, 10, 0}}) {
    t.world().setTimeScale(c.scale);
    // A frame of no length adds no time to the count, and its lines are cleared before the
    // measured frames.
    t.step(0.0f);
    journal().clear();
    t.step(c.dt, c.frames);
    EXPECT_EQ(journalOf("a.FixedUpdate").size(), static_cast<size_t>(c.fixedSteps))
        << "dt " << c.dt << " scale " << c.scale;
  }
}

TEST_F(Lifecycle, HiddenObjectWakesOnItsFirstActivationOnly) {
  t.loadSceneJson(R"({"objects": [
    {"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "h"}],
     "children": [{"name": "Child", "components": [{"type": "Probe", "label": "c"}]}]}
  ]})");
  t.step();
  EXPECT_TRUE(journal().empty()) << "a hidden object and its children get no calls";
  // The test world's find also returns hidden objects, which the world's own find leaves out.
  GameObject* hidden = t.find("Hidden");
  hidden->setActive(true);
  // The calls run inside setActive, without a frame, the parent's before the child's.
  EXPECT_EQ(journal(), (Lines{"h.Awake", "h.OnEnable", "c.Awake", "c.OnEnable"}));
  journal().clear();
  hidden->setActive(false);
  EXPECT_EQ(journal(), (Lines{"h.OnDisable", "c.OnDisable"}));
  journal().clear();
  hidden->setActive(true);
  // No frame ran between the first activation and the hiding, so Start is still owed and comes
  // now, while Awake is not repeated.
  t.step(0.0f);
  EXPECT_EQ(journal(), (Lines{"h.OnEnable", "c.OnEnable", "h.Start", "c.Start", "h.Update", "c.Update", "h.LateUpdate",
                              "c.LateUpdate"}))
      << "Awake and Start run once; OnEnable at every activation";
}

TEST_F(Lifecycle, SpawnedTemplateWakesAtOnceAndStartsNextFrame) {
  // The template file is looked up below the fixture directory, so this test builds its own world,
  // which has its own registry to fill.
  TestWorld own(STEELSHIFT_FIXTURE_DIR "/core");
  Probe::registerType(own.world().registry());
  own.loadSceneJson(R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe", "label": "s"}]}]})");
  own.step();
  journal().clear();
  auto tmpl = own.world().loadTemplate("templates/spawned.json");
  // This glm constructor takes w first, so the value is the identity rotation.
  GameObject* copy = own.world().instantiate(tmpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
  // Both calls are in the journal as soon as instantiate returns; Start waits for the frame
  // stepped below.
  EXPECT_EQ(journal(), (Lines{"spawned.Awake", "spawned.OnEnable"}));
  // The template's reference "./Part" points into the copy, not into another copy.
  auto* probe = copy->getComponent<Probe>();
  ASSERT_TRUE(probe->other);
  EXPECT_EQ(probe->other.get(), &copy->transform().find("Part")->gameObject());
  journal().clear();
  own.step(0.0f);
  EXPECT_EQ(journalOf("spawned"), (Lines{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(Lifecycle, DisablingAComponentStopsItsCallsAndEnablingResumesThem) {
  t.loadSceneJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a", "enabled": false}]}]})");
  EXPECT_EQ(journal(), (Lines{"a.Awake"})) << "a disabled component still wakes with its object";
  t.step(0.0f);
  EXPECT_EQ(journal(), (Lines{"a.Awake"}));
  // Start was held back along with OnEnable, so the next frame delivers it before the first
  // Update.
  t.find("A")->getComponent<Probe>()->setEnabled(true);
  t.step(0.0f);
  EXPECT_EQ(journal(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameOrAfterADelay) {
  t.loadSceneJson(R"({"objects": [
    {"name": "Now", "components": [{"type": "Probe", "label": "now"}]},
    {"name": "Later", "components": [{"type": "Probe", "label": "later"}]}
  ]})");
  t.step();
  // Refs rather than raw pointers, because they are asked again after the objects are gone, when
  // they read as null.
  Ref<GameObject> now = t.find("Now");
  Ref<GameObject> later = t.find("Later");
  t.world().destroy(now.get());
  t.world().destroy(later.get(), 0.5f);
  EXPECT_TRUE(now) << "still there until the end of the frame";
  journal().clear();
  // This one frame ends the first object and also counts 0.1 s towards the other's delay.
  t.step(0.1f);
  EXPECT_FALSE(now);
  EXPECT_EQ(journalOf("now"), (Lines{"now.OnDisable", "now.OnDestroy"}));
  EXPECT_EQ(t.world().find("Now"), nullptr);
  // Three more frames bring the sum to 0.4 s; the single one after them reaches 0.5 s and ends the
  // object.
  t.step(0.1f, 3);
  EXPECT_TRUE(later) << "0.4 s of the 0.5 s delay have passed";
  t.step(0.1f);
  EXPECT_FALSE(later);
}

TEST_F(Lifecycle, DelayedDestroyWaitsOnScaledTime) {
  t.loadSceneJson(R"({"objects": [{"name": "Later"}]})");
  Ref<GameObject> later = t.find("Later");
  t.world().destroy(later.get(), 0.1f);
  t.world().setTimeScale(0.0f);
  // Ten frames make 1 s of real time, ten times the delay, yet at scale 0 none of it counts.
  t.step(0.1f, 10);
  EXPECT_TRUE(later);
  t.world().setTimeScale(1.0f);
  t.step(0.1f, 2);
  EXPECT_FALSE(later);
}

namespace {
/// Has only a late call: its empty Update and FixedUpdate must not cost it its LateUpdate.
class LateOnly : public Component {
 public:
  std::string label = "late";
  void LateUpdate() override { journal().push_back(label + ".LateUpdate"); }
};

/// Runs `onUpdate` from its Update.
class Hook : public Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    // Written before the callback runs, so whatever the callback causes stands after this line in
    // the journal.
    journal().push_back("hook.Update");
    // Calling an empty std::function throws, and the hook is empty until a test sets it and after
    // a test clears it.
    if (onUpdate) onUpdate();
  }
};
}  // namespace

TEST_F(Lifecycle, PerFrameCallsKeepObjectAndComponentOrderAsComponentsComeAndGo) {
  t.loadSceneJson(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
    {"name": "B", "components": [{"type": "Probe", "label": "b"}]},
    {"name": "C", "components": [{"type": "Probe", "label": "c"}]}
  ]})");
  GameObject* a = t.find("A");
  GameObject* b = t.find("B");
  auto* late = b->addComponent<LateOnly>();
  late->label = "bl";
  t.step(0.0f, 3);  // the lists of who gets which call settle
  journal().clear();

  // A component added to the first object runs after that object's others, before B's.
  a->addComponent<Probe>()->label = "a2";
  // Destroys the component alone; object C stays. The removal waits for the end of the next frame,
  // so c still takes part in it.
  t.world().destroy(t.find("C")->getComponent<Probe>());
  // Drops the Awake and OnEnable that adding a2 wrote at once, leaving only the frame's own lines.
  journal().clear();
  t.step(0.0f);
  // a2 gets its Start ahead of the first Update and then takes its place behind a, although it was
  // added long after b and c. The teardown of c follows the last LateUpdate.
  EXPECT_EQ(journal(),
            (Lines{"a2.Start", "a.Update", "a2.Update", "b.Update", "c.Update", "a.LateUpdate", "a2.LateUpdate",
                   "b.LateUpdate", "bl.LateUpdate", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}))
      << "a destroyed component gets its calls until the end of the frame";
  journal().clear();
  t.step(0.0f);
  EXPECT_EQ(journal(), (Lines{"a.Update", "a2.Update", "b.Update", "a.LateUpdate", "a2.LateUpdate", "b.LateUpdate",
                              "bl.LateUpdate"}));

  // Disabling, deactivating and enabling again: the calls follow at once.
  b->getComponent<Probe>()->setEnabled(false);
  // Hides a and a2 together, as they share the object. B's object stays active with only its Probe
  // disabled, so bl is the one component left to call.
  a->setActive(false);
  journal().clear();
  t.step(0.0f);
  EXPECT_EQ(journal(), (Lines{"bl.LateUpdate"}));
  a->setActive(true);
  b->getComponent<Probe>()->setEnabled(true);
  journal().clear();
  // Exactly one fixed step long, so the fixed walk is checked for the same order as the other two.
  t.step(0.02f);
  EXPECT_EQ(journal(), (Lines{"a.FixedUpdate", "a2.FixedUpdate", "b.FixedUpdate", "a.Update", "a2.Update", "b.Update",
                              "a.LateUpdate", "a2.LateUpdate", "b.LateUpdate", "bl.LateUpdate"}));
}

TEST_F(Lifecycle, ASceneLoadedAtOnceFromAnUpdateEndsThatWalkWithoutCallingFreedComponents) {
  t.loadSceneJson(R"({"objects": [
    {"name": "Loader"},
    {"name": "After", "components": [{"type": "Probe", "label": "after"}]}
  ]})");
  GameObject* loader = t.find("Loader");
  // The hook triggers the load from its own Update, so its object has to survive that load for the
  // callback to return into a live component.
  t.world().keepAcrossLoads(loader);
  auto* hook = loader->addComponent<Hook>();
  // Gets the first Starts out of the way, so that they do not mix with the lines checked below.
  t.step(0.0f);
  bool loaded = false;
  hook->onUpdate = [this, &loaded] {
    // The hook runs again in later frames; without this flag each of them would load the scene
    // once more.
    if (loaded) return;
    loaded = true;
    t.world().scenes().loadFromJson(
        nlohmann::json::parse(R"({"objects": [{"name": "Next", "components": [{"type": "Probe", "label": "next"}]}]})"),
        "next", "next");
  };
  journal().clear();
  t.step(0.0f);
  // The load happens inside the hook's Update. The old probe is torn down there and gets neither
  // Update nor LateUpdate, and the new one is awake but has no part in the rest of this frame.
  EXPECT_EQ(journal(), (Lines{"hook.Update", "after.OnDisable", "after.OnDestroy", "next.Awake", "next.OnEnable"}))
      << "the objects of the old scene are gone; the new one's start next frame";
  journal().clear();
  t.step(0.0f);
  // The kept object comes before the new scene's objects in the walk, so the hook updates first.
  EXPECT_EQ(journal(), (Lines{"next.Start", "hook.Update", "next.Update", "next.LateUpdate"}));
}

TEST_F(Lifecycle, AnObjectShownByAnUpdateGetsItsCallsThatFrameWhenItComesLaterAndFromTheNextWhenEarlier) {
  // Objects hidden once they have started: the walks of the frame leave them out until shown.
  t.loadSceneJson(R"({"objects": [
    {"name": "Before", "components": [{"type": "Probe", "label": "before"}]},
    {"name": "Shower"},
    {"name": "Between", "components": [{"type": "Probe", "label": "between"}]},
    {"name": "Panel", "children": [{"name": "Button", "components": [{"type": "Probe", "label": "button"}]}]}
  ]})");
  auto* hook = t.find("Shower")->addComponent<Hook>();
  t.step(0.0f, 2);
  t.find("Before")->setActive(false);
  t.find("Panel")->setActive(false);
  // Frames spent hidden, so that the walks have dropped both objects before the hook shows them.
  t.step(0.0f, 2);
  hook->onUpdate = [this] {
    t.find("Before")->setActive(true);
    t.find("Panel")->setActive(true);
  };
  journal().clear();
  t.step(0.0f);
  // Both OnEnable lines come from inside the hook's Update. By then the Update walk is past the
  // first object, which therefore misses that call, while the button is still ahead. The
  // LateUpdate walk has not begun and takes in both. There is no Start, since they had started
  // before they were hidden.
  EXPECT_EQ(journal(), (Lines{"hook.Update", "before.OnEnable", "button.OnEnable", "between.Update", "button.Update",
                              "before.LateUpdate", "between.LateUpdate", "button.LateUpdate"}))
      << "shown behind the walk: called this frame; shown before it: from its late call on";
  // The hook still writes its line but no longer shows anything, so this frame displays the
  // settled order.
  hook->onUpdate = nullptr;
  journal().clear();
  t.step(0.0f);
  EXPECT_EQ(journal(), (Lines{"before.Update", "hook.Update", "between.Update", "button.Update", "before.LateUpdate",
                              "between.LateUpdate", "button.LateUpdate"}));
}
