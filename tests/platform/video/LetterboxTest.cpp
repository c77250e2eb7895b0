// The letterbox rectangle keeps the picture's aspect inside any screen.
#include <gtest/gtest.h>

#include "platform/video/Letterbox.h"

namespace ss::video {
namespace {

// An expected value of {} is the empty rectangle, the result when a content or screen size is zero
// or negative.
struct LetterboxCase {
  const char* name;
  int contentWidth, contentHeight, screenWidth, screenHeight;
  ScreenRect expected;
};

TEST(Letterbox, FitsCentredWithBars) {
  // The smaller of the two scales wins: 160 x 120 on 1280 x 720 could grow 8 times in width but
  // only 6 in height, giving 960 x 720 with bars of (1280 - 960) / 2 = 160. On the portrait phone
  // the height 607.5 rounds to 608.
  const LetterboxCase cases[] = {
      {"same aspect fills", 1920, 1080, 1280, 720, {0, 0, 1280, 720}},
      {"4:3 on 16:9: bars left and right", 160, 120, 1280, 720, {160, 0, 960, 720}},
      {"16:9 on a portrait phone: bars above and below", 1920, 1080, 1080, 1920, {0, 656, 1080, 608}},
      {"square on wide", 100, 100, 300, 200, {50, 0, 200, 200}},
      {"small picture is scaled up", 16, 9, 1600, 1800, {0, 450, 1600, 900}},
      {"odd spare pixel goes to the right bar", 4, 3, 801, 600, {0, 0, 800, 600}},
      {"very thin picture keeps one pixel", 1, 10000, 640, 480, {319, 0, 1, 480}},
      {"no picture", 0, 120, 1280, 720, {}},
      {"no screen", 160, 120, 0, 720, {}},
      {"negative size", -160, 120, 1280, 720, {}},
  };
  for (const LetterboxCase& c : cases) {
    const ScreenRect r = letterbox(c.contentWidth, c.contentHeight, c.screenWidth, c.screenHeight);
    EXPECT_EQ(r, c.expected) << c.name << ": got " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    // Whatever the case, the rectangle never leaves the screen.
    EXPECT_GE(r.x, 0) << c.name;
    EXPECT_GE(r.y, 0) << c.name;
    // The lower bound of 0 lets the check hold for a screen without size, where the empty
    // rectangle's edge is 0.
    EXPECT_LE(r.x + r.width, std::max(0, c.screenWidth)) << c.name;
    EXPECT_LE(r.y + r.height, std::max(0, c.screenHeight)) << c.name;
  }
}

}  // namespace
}  // namespace ss::video
