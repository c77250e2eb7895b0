// Delayed routines and delayed calls by name, against scaled and real time.

#include <gtest/gtest.h>

#include "tests/platform/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace ss;
using namespace ss::testing;

namespace {

// Records when each of its routines reaches a step, in frames and seconds.
class Timer : public Component {
 public:
  std::vector<std::string> steps;
  bool flag = false;

  Routine scaledWait(float s) {
    co_await WaitForSeconds{s};
    steps.push_back("scaled");
  }
  // Twin of the scaled wait that counts real seconds, so time scale 0 does not hold it up.
  Routine realWait(float s) {
    co_await WaitForSecondsRealtime{s};
    steps.push_back("real");
  }
  Routine frames() {
    // Runs inside StartCoroutine, before the first wait hands control back.
    steps.push_back("f0");
    co_await NextFrame{};
    steps.push_back("f1");
    co_await NextFrame{};
    steps.push_back("f2");
  }
  Routine endOfFrame() {
    co_await WaitForEndOfFrame{};
    steps.push_back("eof");
  }
  Routine untilFlag() {
    // The condition captures the component, not a copy of the flag, so a change made from outside
    // is seen at the next check.
    co_await WaitUntil{[this] { return flag; }};
    steps.push_back("flag");
  }
  /// Waits until `target` is destroyed; the Ref lives in the routine, the condition refers to it.
  Routine untilGone(GameObject* watched) {
    Ref<GameObject> target = watched;
    co_await WaitUntil{[&target] { return !target; }};
    steps.push_back("gone");
  }
  Routine forever() {
    // Has no end of its own: the routine stays until something stops it, which is what the stop
    // cases need.
    for (;;) {
      co_await NextFrame{};
      steps.push_back("tick");
    }
  }
  void Ping() { steps.push_back("ping"); }
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two names are registered for different uses: "Ping" for delayed calls by name, "Frames"
    // for starting a routine by name.
    t.world().registry().add<Timer>("Timer").method("Ping", &Timer::Ping).routine("Frames", &Timer::frames);
    t.loadSceneJson(R"({"objects": [{"name": "T", "components": [{"type": "Timer"}]}]})");
    timer = t.find("T")->getComponent<Timer>();
    t.step(0.02f);
  }
  int count(const std::string& s) { return static_cast<int>(std::count(timer->steps.begin(), timer->steps.end(), s)); }
  TestWorld t;
  Timer* timer = nullptr;
};

TEST_F(Routines, ScaledWaitsHoldAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
  timer->StartCoroutine(timer->scaledWait(0.5f));
  timer->StartCoroutine(timer->realWait(0.5f));
  t.world().setTimeScale(0.0f);
  // 1 s of real time passes, enough for the real wait of 0.5 s, while the scaled wait has gained
  // nothing.
  t.step(0.1f, 10);
  EXPECT_EQ(count("real"), 1);
  EXPECT_EQ(count("scaled"), 0);
  t.world().setTimeScale(1.0f);
  t.step(0.1f, 4);
  EXPECT_EQ(count("scaled"), 0) << "0.4 of 0.5 scaled seconds";
  // The fifth frame at scale 1 brings the scaled sum to 0.5 s. Had the frames at scale 0 counted,
  // the routine would have ended long before.
  t.step(0.1f, 1);
  EXPECT_EQ(count("scaled"), 1);
}

TEST_F(Routines, ScaledWaitsFollowTheTimeScale) {
  timer->StartCoroutine(timer->scaledWait(1.0f));
  t.world().setTimeScale(0.5f);
  // Each frame gives 0.1 * 0.5 = 0.05 scaled seconds: 19 frames make 0.95, and the twentieth
  // reaches 1.0.
  t.step(0.1f, 19);
  EXPECT_EQ(count("scaled"), 0);
  t.step(0.1f, 1);
  EXPECT_EQ(count("scaled"), 1);
}

TEST_F(Routines, OneFrameEndOfFrameAndConditionWaits) {
  timer->StartCoroutine(timer->frames());
  EXPECT_EQ(timer->steps, (std::vector<std::string>{"f0"})) << "runs at once to its first wait";
  timer->StartCoroutine(timer->endOfFrame());
  timer->StartCoroutine(timer->untilFlag());
  // One frame moves each routine on by one wait: the first to f1, the second past the end of the
  // frame. The third checks its flag and keeps waiting.
  t.step();
  EXPECT_EQ(count("f1"), 1);
  EXPECT_EQ(count("eof"), 1);
  EXPECT_EQ(count("flag"), 0);
  timer->flag = true;
  t.step();
  EXPECT_EQ(count("f2"), 1);
  EXPECT_EQ(count("flag"), 1);
}

TEST_F(Routines, AConditionCanWatchARefKeptInTheRoutine) {
  GameObject* other = t.world().createObject("Other");
  timer->StartCoroutine(timer->untilGone(other));
  t.step(0.02f, 3);
  EXPECT_EQ(count("gone"), 0);
  t.world().destroy(other);
  t.step(0.02f, 2);
  EXPECT_EQ(count("gone"), 1);
}

TEST_F(Routines, StopWhenTheirObjectIsDeactivatedDestroyedOrTheComponentDisabled) {
  struct Case {
    const char* how;
    std::function<void(TestWorld&, Timer*)> stop;
  };
  const Case cases[] = {
      {"deactivated", [](TestWorld&, Timer* tm) { tm->gameObject().setActive(false); }},
      {"disabled", [](TestWorld&, Timer* tm) { tm->setEnabled(false); }},
      {"destroyed", [](TestWorld& w, Timer* tm) { w.world().destroy(&tm->gameObject()); }},
      {"stopped", [](TestWorld&, Timer* tm) { tm->StopAllCoroutines(); }},
  };
  for (const auto& c : cases) {
    // A new object for each case, so that stopping one leaves nothing behind for the next.
    GameObject* o = t.world().createObject(std::string("T-") + c.how);
    auto* tm = o->addComponent<Timer>();
    tm->StartCoroutine(tm->forever());
    // Carries the routine past its first wait, so one tick is on record before it is stopped.
    t.step();
    EXPECT_EQ(t.world().scheduler().runningCount(*tm), 1) << c.how;
    c.stop(t, tm);
    t.step(0.02f, 3);
    // After the destroy tm points at a component that no longer exists, so it must not be read.
    // For the others the count stays at the one tick from before the stop.
    if (std::string(c.how) != "destroyed") {
      EXPECT_EQ(t.world().scheduler().runningCount(*tm), 0) << c.how;
      EXPECT_EQ(std::count(tm->steps.begin(), tm->steps.end(), "tick"), 1) << c.how;
    }
  }
}

TEST_F(Routines, DelayedCallsByNameRunOnScaledTimeAndAreDroppedWithTheirComponent) {
  timer->Invoke("Ping", 0.3f);
  EXPECT_TRUE(timer->IsInvoking("Ping"));
  t.world().setTimeScale(0.0f);
  t.step(0.1f, 10);
  EXPECT_EQ(count("ping"), 0);
  t.world().setTimeScale(1.0f);
  // 3 * 0.1 s reaches the delay of 0.3 s; the ten frames at scale 0 added nothing.
  t.step(0.1f, 3);
  EXPECT_EQ(count("ping"), 1);
  EXPECT_FALSE(timer->IsInvoking("Ping"));

  timer->InvokeRepeating("Ping", 0.1f, 0.1f);
  t.step(0.1f, 3);
  // One ping from the single call above plus three from the repeats, due at 0.1, 0.2 and 0.3 s.
  EXPECT_EQ(count("ping"), 4);
  timer->CancelInvoke("Ping");
  t.step(0.1f, 3);
  EXPECT_EQ(count("ping"), 4);

  timer->Invoke("Ping", 0.1f);
  // Removes only the component, with its call still pending; the object stays in the world.
  t.world().destroy(timer);
  t.step(0.1f, 3);  // would crash or log if the call outlived its component
  EXPECT_FALSE(t.log().containsFragment("Ping"));
}

TEST_F(Routines, StartByRegisteredNameAndAnUnknownNameIsReported) {
  // The result identifies the started routine; 0 means that none was started.
  EXPECT_NE(timer->StartCoroutine("Frames"), 0u);
  EXPECT_EQ(count("f0"), 1);
  t.step();
  EXPECT_EQ(count("f1"), 1);
  EXPECT_EQ(timer->StartCoroutine("Nope"), 0u);
  EXPECT_TRUE(t.log().contains("Coroutine 'Nope' couldn't be started!"));
}

TEST_F(Routines, ADelayedCallToAnUnknownMethodIsReported) {
  timer->Invoke("NoSuchMethod", 0.0f);
  t.step();
  EXPECT_TRUE(t.log().containsFragment("NoSuchMethod"));
}

TEST_F(Routines, ARoutineThatThrowsIsReportedAndTheFrameGoesOn) {
  struct Thrower : Component {
    Routine boom() {
      co_await NextFrame{};
      // Thrown after the first wait, so it surfaces inside a frame and not in the StartCoroutine
      // call.
      throw std::runtime_error("kaboom");
    }
  };
  auto* th = t.find("T")->addComponent<Thrower>();
  th->StartCoroutine(th->boom());
  timer->StartCoroutine(timer->frames());
  t.step(0.02f, 3);
  EXPECT_TRUE(t.log().containsFragment("kaboom"));
  // The other routine needs two more frames after its start, so reaching f2 shows that the fault
  // stopped neither the frames nor its neighbour.
  EXPECT_EQ(count("f2"), 1);
}

}  // namespace
