// Touches across frames: phases, movement since the last frame, removal.
#include <gtest/gtest.h>

#include "platform/input/InputState.h"

namespace ss::input {
namespace {

// Feeds an InputState begin, move and end events by hand and checks the phase, position and delta
// it reports for each finger. A test opens a frame with beginFrame(), sends events, and reads the
// touches before the next beginFrame(), since that call settles phases to Stationary, zeroes
// deltas and drops ended touches. The fixture gives each test a fresh InputState, so finger ids in
// one test have no bearing on another.
class Touches : public ::testing::Test {
 protected:
  // Call it only while exactly one touch is expected, since front() needs a non-empty list.
  const Touch& only() {
    EXPECT_EQ(input.touches().size(), 1u);
    return input.touches().front();
  }
  InputState input;
};

TEST_F(Touches, FingerGoesThroughItsPhases) {
  input.beginFrame();
  input.touchBegin(7, {10.0f, 20.0f});
  EXPECT_EQ(only().phase, TouchPhase::Began);
  EXPECT_EQ(only().delta, glm::vec2(0.0f));

  // No event follows, so beginFrame() alone has to turn Began into Stationary.
  input.beginFrame();
  EXPECT_EQ(only().phase, TouchPhase::Stationary);

  input.beginFrame();
  input.touchMove(7, {15.0f, 20.0f});
  input.touchMove(7, {18.0f, 14.0f});
  EXPECT_EQ(only().phase, TouchPhase::Moved);
  EXPECT_EQ(only().position, glm::vec2(18.0f, 14.0f));
  // Measured from where the finger stood when the frame opened: (18, 14) - (10, 20) = (8, -6), not
  // just the last step of (3, -6).
  EXPECT_EQ(only().delta, glm::vec2(8.0f, -6.0f)) << "moves within a frame add up";

  input.beginFrame();
  EXPECT_EQ(only().phase, TouchPhase::Stationary);
  EXPECT_EQ(only().delta, glm::vec2(0.0f));

  input.beginFrame();
  input.touchEnd(7, {20.0f, 14.0f});
  EXPECT_EQ(only().phase, TouchPhase::Ended);
  // The release position counts as movement too: (20, 14) - (18, 14).
  EXPECT_EQ(only().delta, glm::vec2(2.0f, 0.0f));

  input.beginFrame();
  EXPECT_TRUE(input.touches().empty());
  EXPECT_EQ(input.touch(7), nullptr);
}

TEST_F(Touches, MoveInTheFrameItBeganStaysBegan) {
  input.beginFrame();
  input.touchBegin(1, {0.0f, 0.0f});
  input.touchMove(1, {4.0f, 3.0f});
  // Began outranks Moved, so a reader polling once per frame cannot miss the start.
  EXPECT_EQ(only().phase, TouchPhase::Began);
  EXPECT_EQ(only().delta, glm::vec2(4.0f, 3.0f));
}

TEST_F(Touches, QuickTapIsSeenForOneFrame) {
  input.beginFrame();
  input.touchBegin(2, {5.0f, 5.0f});
  input.touchEnd(2, {5.0f, 5.0f});
  EXPECT_EQ(only().phase, TouchPhase::Ended);
  input.beginFrame();
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(Touches, SeveralFingersAreTrackedApartInOrder) {
  input.beginFrame();
  input.touchBegin(1, {0.0f, 0.0f});
  input.touchBegin(2, {100.0f, 100.0f});
  input.beginFrame();
  input.touchMove(2, {110.0f, 100.0f});
  input.touchMove(99, {1.0f, 1.0f});  // unknown finger: ignored
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[0].id, 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
  ASSERT_NE(input.touch(2), nullptr);
  EXPECT_EQ(input.touch(2)->phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(2)->delta, glm::vec2(10.0f, 0.0f));

  // Finger 1 stays listed until beginFrame() drops it; finger 2 then moves up to index 0.
  input.touchEnd(1, {0.0f, 0.0f});
  input.beginFrame();
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].id, 2);
}

TEST_F(Touches, BeginOfALiveIdStartsAFreshTouch) {
  input.beginFrame();
  input.touchBegin(4, {0.0f, 0.0f});
  input.beginFrame();
  input.touchBegin(4, {50.0f, 50.0f});  // the "up" was lost
  EXPECT_EQ(only().phase, TouchPhase::Began);
  EXPECT_EQ(only().position, glm::vec2(50.0f, 50.0f));
  // The jump from (0, 0) is not reported as movement, because the old touch is replaced, not
  // continued.
  EXPECT_EQ(only().delta, glm::vec2(0.0f));
}

}  // namespace
}  // namespace ss::input
