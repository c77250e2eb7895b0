// What systems are told of components (enabled, disabled), the tag index and the cached
// world pose: the seams that let systems keep their own lists instead of walking the scene.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/ComponentSet.h"
#include "tests/platform/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace ss;
using namespace ss::testing;
using Lines = std::vector<std::string>;

namespace {

/// Writes what it hears into the shared journal, next to the components' own calls.
class ListeningSystem : public EngineSystem {
 public:
  // The static_cast relies on add() returning true only for a Probe: a component the set turns
  // down is neither cast nor logged.
  void onComponentEnabled(World&, Component& c) override {
    if (probes.add(c)) journal().push_back("system+" + static_cast<Probe&>(c).label);
  }
  // A false from remove() means the component was not in the set, so the journal gets a line only
  // when the set really lost a member.
  void onComponentDisabled(World&, Component& c) override {
    if (probes.remove(c)) journal().push_back("system-" + static_cast<Probe&>(c).label);
  }
  // Reads the labels through forEach, so the result shows the order of a walk and leaves out
  // whatever a walk skips. told() below shows the order of the calls instead, and the two can
  // differ.
  Lines members() {
    Lines out;
    probes.forEach([&](Probe& p) { out.push_back(p.label); });
    return out;
  }
  // Public so that the tests can run their own walk and ask for the size directly.
  ComponentSet<Probe> probes;
};

// Every test here gets a world with one ListeningSystem that was added before the first object, so
// the system hears of each component from the start.
class Systems : public ::testing::Test {
 protected:
  // The journal is shared between tests, so it is emptied first. The Probe type has to be
  // registered before a test loads a scene whose JSON names "Probe".
  void SetUp() override {
    journal().clear();
    Probe::registerType(t.world().registry());
    sys = t.world().addSystem(std::make_unique<ListeningSystem>());
  }
  // Keeps the journal's order but drops lines about anything else the probes report. rfind with
  // position 0 is a prefix test, so "system+a" and "system-a" pass, while "a.OnEnable" passes by
  // its ending.
  Lines told() {
    Lines out;
    for (const auto& l : journal())
      if (l.rfind("system", 0) == 0 || l.find("OnEnable") != std::string::npos ||
          l.find("OnDisable") != std::string::npos)
        out.push_back(l);
    return out;
  }
  TestWorld t;
  // Not owned: the unique_ptr went to the world inside t, so this pointer is good only as long as
  // t is.
  ListeningSystem* sys = nullptr;
};

}  // namespace

TEST_F(Systems, AreToldBeforeOnEnableAndOnDisableAtEveryEnableAndDisable) {
  t.loadSceneJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  EXPECT_EQ(told(), (Lines{"system+a", "a.OnEnable"}));
  auto* probe = t.find("A")->getComponent<Probe>();
  // Drops the lines of the load, so that the next told() holds only what the setEnabled calls
  // cause.
  journal().clear();
  probe->setEnabled(false);
  probe->setEnabled(false);  // twice: told once
  probe->setEnabled(true);
  // Three calls give two changes, and each change gives two lines, the system's before the
  // component's own.
  EXPECT_EQ(told(), (Lines{"system-a", "a.OnDisable", "system+a", "a.OnEnable"}));
  EXPECT_EQ(sys->members(), (Lines{"a"}));
}

TEST_F(Systems, DeactivationAndDestructionTakeComponentsOutAndHiddenChildrenStayOut) {
  t.loadSceneJson(R"({"objects": [
    {"name": "Root", "components": [{"type": "Probe", "label": "root"}],
     "children": [{"name": "Shown", "components": [{"type": "Probe", "label": "shown"}]},
                  {"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "hidden"}]}]},
    {"name": "Other", "components": [{"type": "Probe", "label": "other"}]}
  ]})");
  // "hidden" was loaded inactive and so never entered the set. The rest come parent first, then
  // children, then the next root object.
  EXPECT_EQ(sys->members(), (Lines{"root", "shown", "other"}));
  GameObject* root = t.find("Root");
  // Only Root itself is switched off, but "shown" leaves the set too because activity is inherited
  // down the hierarchy.
  root->setActive(false);
  EXPECT_EQ(sys->members(), (Lines{"other"}));
  // Activated under an inactive parent: still inactive in the hierarchy, nothing is told.
  journal().clear();
  t.find("Root/Hidden")->setActive(true);
  EXPECT_TRUE(told().empty()) << ::testing::PrintToString(journal());
  root->setActive(true);
  // "other" never left the set while the three before it were added again, yet it is still last: a
  // walk follows scene order and not the order of joining. "hidden" joins now because its own flag
  // was set while the parent was off.
  EXPECT_EQ(sys->members(), (Lines{"root", "shown", "hidden", "other"}));

  journal().clear();
  t.world().destroy(root);
  // Asked to be destroyed: no longer walked; its children go with it at the end of the frame.
  EXPECT_EQ(sys->members(), (Lines{"shown", "hidden", "other"}));
  t.step();
  // The parent goes before its children, and for each component the system hears first, so a
  // system can still let go of it before OnDisable runs.
  EXPECT_EQ(told(), (Lines{"system-root", "root.OnDisable", "system-shown", "shown.OnDisable", "system-hidden",
                           "hidden.OnDisable"}));
  // This destroys the component alone, not the object that carries it.
  t.world().destroy(t.find("Other")->getComponent<Probe>());
  t.step();
  EXPECT_TRUE(sys->members().empty());
  // An empty walk is not proof enough, since forEach can skip an entry awaiting destruction. The
  // size shows that the entries themselves are gone.
  EXPECT_EQ(sys->probes.size(), 0u);
}

TEST_F(Systems, ASceneLoadTakesTheOldSceneOutAndTheNewOneIn) {
  t.loadSceneJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  journal().clear();
  t.loadSceneJson(R"({"objects": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]})", "second");
  // The old scene is taken out completely before anything of the new one is enabled, so a system
  // never lists both at once.
  EXPECT_EQ(told(), (Lines{"system-a", "a.OnDisable", "system+b", "b.OnEnable"}));
  EXPECT_EQ(sys->members(), (Lines{"b"}));
}

TEST_F(Systems, ASystemAddedLateHearsOfWhatIsAlreadyEnabledAndListsItInSceneOrder) {
  t.loadSceneJson(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
    {"name": "B", "components": [{"type": "Probe", "label": "b1"}, {"type": "Probe", "label": "b2"}]},
    {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]}
  ]})");
  // Re-enabling "a" puts it at the end of what was told, but not of scene order.
  t.find("A")->getComponent<Probe>()->setEnabled(false);
  t.find("A")->getComponent<Probe>()->setEnabled(true);
  EXPECT_EQ(sys->members(), (Lines{"a", "b1", "b2"}));
  // Nothing is enabled after this line, so all that "late" knows comes from being added. "off" is
  // missing from its list because its object is inactive.
  auto* late = t.world().addSystem(std::make_unique<ListeningSystem>());
  EXPECT_EQ(late->members(), (Lines{"a", "b1", "b2"}));
}

// The walk's callback changes the set it is walking, once by removing a member that has not been
// reached yet and once by adding a new one.
TEST_F(Systems, ComponentsAddedOrRemovedDuringAWalkCountFromTheNextOne) {
  GameObject* a = t.world().createObject("A");
  a->addComponent<Probe>()->label = "a";
  GameObject* b = t.world().createObject("B");
  b->addComponent<Probe>()->label = "b";
  Lines seen;
  sys->probes.forEach([&](Probe& p) {
    seen.push_back(p.label);
    if (p.label == "a") {
      b->getComponent<Probe>()->setEnabled(false);
      t.world().createObject("C")->addComponent<Probe>()->label = "c";
    }
  });
  // The two changes act differently on the running walk: "b" is skipped at once, although it was a
  // member when the walk began, while "c" has to wait for the next walk.
  EXPECT_EQ(seen, (Lines{"a"}));
  EXPECT_EQ(sys->members(), (Lines{"a", "c"}));
}

TEST(Tags, FindWithTagFollowsTagChangesActivityAndDestructionInCreationOrder) {
  TestWorld t;
  World& w = t.world();
  GameObject* first = w.createObject("First");
  GameObject* second = w.createObject("Second");
  GameObject* third = w.createObject("Third");
  second->setTag("Enemy");
  third->setTag("Enemy");
  first->setTag("Enemy");  // tagged last, created first: found first
  EXPECT_EQ(w.findWithTag("Enemy"), first);
  EXPECT_EQ(w.findAllWithTag("Enemy"), (std::vector<GameObject*>{first, second, third}));
  // Switching an object off hides it from the search but does not take its tag away: it is found
  // again at the end of the test without another setTag.
  first->setActive(false);
  EXPECT_EQ(w.findWithTag("Enemy"), second);
  // A new tag replaces the old one, so "second" has to leave the Enemy entries as well as join the
  // Player ones.
  second->setTag("Player");
  EXPECT_EQ(w.findWithTag("Enemy"), third);
  EXPECT_EQ(w.findWithTag("Player"), second);
  w.destroy(third);
  EXPECT_EQ(w.findWithTag("Enemy"), nullptr) << "asked to be destroyed: not found any more";
  t.step();
  first->setActive(true);
  // Only "first" is left: "second" is a Player now and "third" was destroyed in the step.
  EXPECT_EQ(w.findAllWithTag("Enemy"), (std::vector<GameObject*>{first}));
}

TEST(CachedWorldPose, FollowsEveryChangeOfTheObjectAndItsAncestors) {
  TestWorld t;
  World& w = t.world();
  GameObject* root = w.createObject("Root");
  GameObject* mid = w.createObject("Mid", &root->transform());
  GameObject* leaf = w.createObject("Leaf", &mid->transform());
  mid->transform().setLocalPosition({0, 0, -2});
  leaf->transform().setLocalPosition({1, 0, 0});
  EXPECT_EQ(leaf->transform().position(), glm::vec3(1, 0, -2));  // read: cached now

  // One change and the world position the leaf must have afterwards. The lambdas capture by
  // reference, so they must run while the world's objects are alive.
  struct Change {
    const char* what;
    std::function<void()> apply;
    glm::vec3 expected;
  };
  // The changes build on each other, so their order matters. Before the turn the leaf is at (1, 0,
  // -2) from the root; 90 degrees about Y makes that (-2, 0, -1), and with the root at x = 10
  // gives (8, 0, -1). Doubling mid's scale makes the leaf's offset from mid 2 long, hence z = -2.
  // The local (0, 1, 0) is doubled as well, hence y = 2.
  const std::vector<Change> changes = {
      {"root moves",
       [&] {
         root->transform().setPosition({10, 0, 0});
       },
       {11, 0, -2}},
      {"root turns 90 degrees left",
       [&] {
         root->transform().setEulerAngles({0, 90, 0});
       },
       {8, 0, -1}},
      {"mid scales by 2", [&] { mid->transform().setLocalScale(glm::vec3(2)); }, {8, 0, -2}},
      {"leaf moves locally",
       [&] {
         leaf->transform().setLocalPosition({0, 1, 0});
       },
       {8, 2, 0}},
      {"leaf leaves for the root, keeping its world pose", [&] { leaf->transform().setParent(nullptr); }, {8, 2, 0}},
      {"mid moves without the leaf",
       [&] {
         mid->transform().translate({0, 5, 0}, Space::World);
       },
       {8, 2, 0}},
  };
  for (const Change& c : changes) {
    c.apply();
    // Reading after each change fills the cache again, so the next change always meets a cached
    // pose and a missed invalidation shows up as the previous position.
    const glm::vec3 p = leaf->transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.what;
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.what;
    // The cached matrix agrees with the pose read from it.
    EXPECT_NEAR(glm::distance(glm::vec3(leaf->transform().localToWorld()[3]), p), 0.0f, 1e-4f) << c.what;
  }
}

TEST(StructureVersion, MovesWhenTheHierarchyChangesShapeAndNotWhenObjectsOnlyMove) {
  TestWorld t;
  World& w = t.world();
  GameObject* a = w.createObject("A");
  GameObject* b = w.createObject("B");
  std::uint64_t last = w.structureVersion();
  // Compares and then moves the baseline, so each call answers for the time since the call before
  // it. Call it once per step: a second call in a row returns false.
  auto changed = [&] {
    const bool moved = w.structureVersion() != last;
    last = w.structureVersion();
    return moved;
  };
  a->transform().setPosition({1, 2, 3});
  a->transform().setEulerAngles({0, 45, 0});
  a->setTag("Enemy");
  // One check covers the move, the turn and the tag; none of them may raise the version.
  EXPECT_FALSE(changed());
  b->transform().setParent(&a->transform());
  EXPECT_TRUE(changed()) << "re-parented";
  b->setLayer(8);
  EXPECT_TRUE(changed()) << "layer";
  b->transform().setLocalScale(glm::vec3(2));
  EXPECT_TRUE(changed()) << "scale";
  b->transform().setLocalScale(glm::vec3(2));
  EXPECT_FALSE(changed()) << "the same scale again";
  b->setName("Renamed");
  EXPECT_TRUE(changed()) << "renamed";
  w.destroy(b);
  EXPECT_TRUE(changed()) << "asked to be destroyed";
}
