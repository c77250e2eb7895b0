// Transforms, messages by name and the type registry.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "tests/platform/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace ss;
using namespace ss::testing;

namespace {

// Compares each axis by itself against eps, not the distance between the points.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

TEST(Transforms, EulerAnglesRoundTripInDegrees) {
  const glm::vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 10}, {0, 270, 0}, {350, 10, 20}, {10, 180, 0}};
  for (const auto& e : cases) {
    const glm::quat q = quatFromEulerDegrees(e);
    const glm::quat back = quatFromEulerDegrees(eulerDegreesFromQuat(q));
    // Compares rotations, not angles, because several angle triples can describe one rotation. A
    // quaternion and its negative also turn alike, hence the absolute value: for unit quaternions
    // it is 1 exactly when the rotations agree.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  // Here the angles themselves must come back, which the comparison of rotations above would not
  // show.
  EXPECT_TRUE(near(eulerDegreesFromQuat(quatFromEulerDegrees({0, 90, 0})), {0, 90, 0}, 1e-3f));
}

TEST(Transforms, ForwardIsMinusZAndYawTurnsAboutUp) {
  TestWorld t;
  GameObject* o = t.world().createObject("o");
  EXPECT_TRUE(near(o->transform().forward(), {0, 0, -1}));
  o->transform().setEulerAngles({0, 90, 0});
  // A positive yaw turns counterclockwise seen from above: 90 degrees take forward from -Z to -X
  // and right from +X to -Z.
  EXPECT_TRUE(near(o->transform().forward(), {-1, 0, 0}));
  EXPECT_TRUE(near(o->transform().right(), {0, 0, -1}));
  // The argument is a point in the world, not a direction. The object stands at the origin, so the
  // two happen to agree here.
  o->transform().lookAt({10, 0, 0});
  EXPECT_TRUE(near(o->transform().forward(), {1, 0, 0}));
}

TEST(Transforms, ChildrenFollowTheirParentAndKeepOrder) {
  TestWorld t;
  auto& w = t.world();
  GameObject* parent = w.createObject("parent");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  GameObject* a = w.createObject("a", &parent->transform());
  GameObject* b = w.createObject("b", &parent->transform());
  a->transform().setLocalPosition({0, 0, -1});  // one unit ahead of the parent, scaled by 2
  // The local (0, 0, -1) is scaled to (0, 0, -2), turned by the 90 degree yaw to (-2, 0, 0) and
  // moved by (10, 0, 0), which gives (8, 0, 0).
  EXPECT_TRUE(near(a->transform().position(), {8, 0, 0}));
  EXPECT_EQ(parent->transform().child(0), &a->transform());
  EXPECT_EQ(parent->transform().child(1), &b->transform());
  EXPECT_EQ(b->transform().siblingIndex(), 1u);
  // Re-parenting keeps the world pose by default.
  a->transform().setParent(nullptr);
  // Without a parent the local position equals the world position, so (8, 0, 0) is now the local
  // one as well; the check after the next move relies on that.
  EXPECT_TRUE(near(a->transform().position(), {8, 0, 0}));
  EXPECT_EQ(parent->transform().childCount(), 1u);
  // With false the local numbers are carried over as they are, so the object moves in the world:
  // they now count from b, which inherits the parent's yaw and scale.
  a->transform().setParent(&b->transform(), false);
  EXPECT_TRUE(near(a->transform().localPosition(), {8, 0, 0})) << "local pose kept when asked";
  EXPECT_EQ(a->transform().path(), "parent/b/a");
  // b has a turn, a scale and an offset through its parent, so the round trip covers all three.
  EXPECT_TRUE(near(b->transform().inverseTransformPoint(b->transform().transformPoint({1, 2, 3})), {1, 2, 3}));
}

TEST(Transforms, AnObjectCannotBecomeItsOwnAncestor) {
  TestWorld t;
  GameObject* a = t.world().createObject("a");
  GameObject* b = t.world().createObject("b", &a->transform());
  // b is already below a, so this would close a loop. The request is refused without an exception
  // and a stays at the top.
  a->transform().setParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
}

class Messages : public ::testing::Test {
 protected:
  // The target carries two probes, so that a message reaching only the first would show. The wall
  // has no component that could answer.
  void SetUp() override {
    journal().clear();
    Probe::registerType(t.world().registry());
    t.loadSceneJson(R"({"objects": [
      {"name": "Target", "components": [{"type": "Probe", "label": "t1"}, {"type": "Probe", "label": "t2"}]},
      {"name": "Wall"}
    ]})");
  }
  TestWorld t;
};

TEST_F(Messages, ReachEveryComponentMethodOfThatName) {
  GameObject* target = t.find("Target");
  // The result is the number of methods called, here one on each probe.
  EXPECT_EQ(target->sendMessage("Damage", 2.5f), 2);
  EXPECT_EQ(target->sendMessage("Damage", 1), 2) << "a whole number reaches a float method";
  // The two amounts add up on each probe: 2.5 + 1 = 3.5.
  for (auto* p : target->getComponents<Probe>()) EXPECT_FLOAT_EQ(p->number, 3.5f);
  EXPECT_EQ(target->sendMessage("Hit"), 2);
  EXPECT_FALSE(t.log().containsFragment("no receiver"));
}

TEST_F(Messages, ARequiredReceiverThatIsMissingWritesTheErrorLineAndNothingElse) {
  GameObject* wall = t.find("Wall");
  // The last argument asks for a receiver. When there is none the call still returns 0, and the
  // only difference is the line in the log.
  EXPECT_EQ(wall->sendMessage("ApplyDamage", 10.0f, true), 0);
  EXPECT_TRUE(t.log().contains("SendMessage ApplyDamage has no receiver!"));
  t.log().clear();
  EXPECT_EQ(wall->sendMessage("ApplyDamage", 10.0f, false), 0);
  EXPECT_TRUE(t.log().lines().empty()) << "without the requirement it is silent";
}

TEST_F(Messages, MethodsByNameSeeTheirFixedArgument) {
  auto* probe = t.find("Target")->getComponent<Probe>();
  const TypeInfo* info = probe->typeInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "Probe");
  auto damage = info->findMethods("Damage");
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0]->argKind, ArgKind::Float);
  // Called on one component, not on the object, so the second probe is left out and the count is
  // 1.
  EXPECT_EQ(TypeRegistry::invoke(*probe, "Damage", 4.0f), 1);
  EXPECT_FLOAT_EQ(probe->number, 4.0f);
  EXPECT_EQ(TypeRegistry::invoke(*probe, "Damage", std::string("x")), 0) << "a text does not reach a float method";
}

TEST_F(Messages, RefsToDestroyedObjectsReadNull) {
  Ref<GameObject> target = t.find("Target");
  // A Ref to a component has to go null together with the object that owns it, even though only
  // the object is destroyed.
  Ref<Probe> probe = target->getComponent<Probe>();
  t.world().destroy(target.get());
  // destroy only marks the object; the Refs turn null once this frame has ended.
  t.step();
  EXPECT_FALSE(target);
  EXPECT_FALSE(probe);
  EXPECT_EQ(probe.get(), nullptr);
}

// Class-level statics: registered beside their type, put back by one walk of the registry.
struct Counter : Component {
  // These starting values match the ones given at registration, so both statics count as fresh
  // before the test touches them.
  static inline int shared = 7;
  static inline std::string label = "fresh";
};

TEST(ClassStatics, AResetPutsEachBackToItsGivenFreshValueAndReportsIt) {
  // The registry works alone here, without a world. The statics belong to the class, so no Counter
  // is ever created.
  TypeRegistry r;
  r.add<Counter>("Counter")
      .classStatic("shared", &Counter::shared, 7)
      .classStatic("label", &Counter::label, std::string("fresh"));
  const TypeInfo* info = r.find("Counter");
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->statics.size(), 2u);
  for (const auto& [name, variable] : info->statics) EXPECT_TRUE(variable.isFresh()) << name;

  Counter::shared = 12;
  Counter::label = "used";
  EXPECT_FALSE(info->statics.at("shared").isFresh());
  EXPECT_FALSE(info->statics.at("label").isFresh());
  // Writes the registered values back into the class variables; the type's entry itself stays.
  r.resetStatics();
  EXPECT_EQ(Counter::shared, 7);
  EXPECT_EQ(Counter::label, "fresh");

  // Registering the type again (a second bind) does not list a static twice.
  r.add<Counter>("Counter").classStatic("shared", &Counter::shared, 7);
  EXPECT_EQ(r.find("Counter")->statics.size(), 2u);
}

}  // namespace

namespace {
// Not a component itself, yet polymorphic, so a component can be searched for it as an interface
// is.
struct Marker {
  virtual ~Marker() = default;
  int mark = 7;
};
/// A component that is also a Marker: the Marker part sits away from the object's start.
class Marked : public Component, public Marker {};
class Plain : public Component {};
// Reaches Component through Plain, so a search for Plain has to find it too. It has a single
// Marker part despite its name.
class MarkedTwice : public Plain, public Marker {};
}  // namespace

TEST(Components, FoundByAnyOfTheirTypesWhateverObjectTheyAreOn) {
  TestWorld t;
  GameObject* first = t.world().createObject("first");
  GameObject* second = t.world().createObject("second");
  auto* plain = first->addComponent<Plain>();
  auto* marked = first->addComponent<Marked>();
  auto* twice = second->addComponent<MarkedTwice>();
  // Asked twice each, so the second answer comes from what the first one learnt.
  for (int round = 0; round < 2; ++round) {
    // static_cast knows both types at compile time and shifts the pointer correctly, so it
    // supplies the expected address.
    EXPECT_EQ(componentCast<Marker>(marked), static_cast<Marker*>(marked));
    // Compared as void pointers, because a typed comparison would shift the address again and hide
    // the difference.
    EXPECT_NE(static_cast<void*>(componentCast<Marker>(marked)), static_cast<void*>(marked));
    // Reads through the result; a pointer without the shift would not land on the field that holds
    // 7.
    EXPECT_EQ(componentCast<Marker>(marked)->mark, 7);
    EXPECT_EQ(componentCast<Marker>(twice), static_cast<Marker*>(twice));
    EXPECT_EQ(componentCast<Marker>(plain), nullptr);
    EXPECT_EQ(componentCast<Marker>(nullptr), nullptr);
    EXPECT_EQ(first->getComponent<Plain>(), plain);
    EXPECT_EQ(second->getComponent<Plain>(), twice) << "a subclass is found as its base";
    EXPECT_EQ(first->getComponent<Marked>(), marked);
    EXPECT_EQ(second->getComponent<Marked>(), nullptr);
    // Every component matches the base type, and the first one added is returned.
    EXPECT_EQ(first->getComponent<Component>(), plain);
    EXPECT_EQ(first->getComponents<Component>().size(), 2u);
  }
}
