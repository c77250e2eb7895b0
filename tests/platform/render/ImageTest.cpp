// The CPU mip chain: each level halves the picture and averages the 2x2 blocks, down to 1x1.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Image.h"

namespace ss::render {
namespace {

// Turns each grey value into one opaque RGBA pixel, so values must hold width * height entries,
// row by row. Equal colour channels let a test compare just the first byte of each pixel.
ImageRgba grey(int width, int height, const std::vector<std::uint8_t>& values) {
  ImageRgba image{width, height, {}};
  for (std::uint8_t v : values) image.pixels.insert(image.pixels.end(), {v, v, v, 255});
  return image;
}

// The table pins both the rounding and the edge rules. {0, 10, 20, 31} sums to 61, and 61 / 4 =
// 15.25 gives 15. In the 3x2 picture the 250s have no partner column, so only 10 and 30 count and
// the mean is 20.
TEST(HalveImage, AveragesBlocksAndKeepsOddEdges) {
  struct Case {
    const char* what;
    ImageRgba in;
    int width, height;
    std::vector<std::uint8_t> out;  // grey values, row by row
  };
  const Case cases[] = {
      {"2x2 to its mean", grey(2, 2, {0, 10, 20, 31}), 1, 1, {15}},
      {"4x2 in two blocks", grey(4, 2, {0, 0, 100, 100, 0, 0, 200, 200}), 2, 1, {0, 150}},
      {"odd width drops the last column", grey(3, 2, {10, 30, 250, 10, 30, 250}), 1, 1, {20}},
      {"a single row halves along x only", grey(4, 1, {0, 100, 50, 50}), 2, 1, {50, 50}},
      {"a single column halves along y only", grey(1, 4, {8, 8, 0, 4}), 1, 2, {8, 2}},
      {"1x1 stays 1x1", grey(1, 1, {77}), 1, 1, {77}},
  };
  for (const Case& c : cases) {
    const ImageRgba half = halveImage(c.in);
    ASSERT_EQ(half.width, c.width) << c.what;
    ASSERT_EQ(half.height, c.height) << c.what;
    // Must stop the test on a mismatch, because the loop below indexes pixels by the expected
    // count, four bytes per pixel.
    ASSERT_EQ(half.pixels.size(), c.out.size() * 4) << c.what;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(half.pixels[i * 4], c.out[i]) << c.what << ", pixel " << i;
      EXPECT_EQ(half.pixels[i * 4 + 3], 255) << c.what << ", alpha of pixel " << i;
    }
  }
}

TEST(HalveImage, ChannelsAverageApartAndEmptyStaysEmpty) {
  ImageRgba image{2, 1, {255, 0, 0, 0, 0, 0, 255, 255}};
  const ImageRgba half = halveImage(image);
  ASSERT_EQ(half.pixels.size(), 4u);
  // 255 and 0 average to 127.5, which has to round up to 128 and not be cut to 127.
  EXPECT_EQ(half.pixels[0], 128);  // red from the first pixel only
  EXPECT_EQ(half.pixels[1], 0);
  EXPECT_EQ(half.pixels[2], 128);  // blue from the second
  EXPECT_EQ(half.pixels[3], 128);  // alpha is averaged like the colours
  EXPECT_TRUE(halveImage(ImageRgba{}).pixels.empty());
}

TEST(HalveImage, ChainOfA960x540PictureEndsAt1x1) {
  ImageRgba level{960, 540, std::vector<std::uint8_t>(960u * 540u * 4u, 200)};
  int levels = 1;
  while (level.width > 1 || level.height > 1) {
    // Odd sizes round down on the way: 15 -> 7 -> 3 -> 1 across and 135 -> 67 -> 33 down. Both
    // sides reach 1 at the tenth level.
    level = halveImage(level);
    ++levels;
    // Widening the width first makes the whole product std::size_t, the type of size().
    ASSERT_EQ(level.pixels.size(), static_cast<std::size_t>(level.width) * level.height * 4);
    EXPECT_EQ(level.pixels[0], 200) << "a flat picture stays flat at level " << levels;
  }
  EXPECT_EQ(levels, 10);  // 960 -> 480 -> ... -> 1: floor(log2(960)) + 1
}

}  // namespace
}  // namespace ss::render
