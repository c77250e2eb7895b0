/*
 * Shows that a renderer which draws nothing still keeps its books. Meshes, textures and materials
 * get handles, texture sizes are remembered until destroyed, and rendered frames are counted.
 * Picture files are really read and text is measured with real fonts, so code that depends on
 * sizes works without a screen.
 */
#include "platform/render/Image.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/NullRenderer.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace ss::render {
namespace {

TEST(NullRenderer, HandsOutDistinctHandlesAndRemembersTextureSizes) {
  NullRenderer renderer({640, 480});
  const MeshId a = renderer.createMesh(makeBox());
  const MeshId b = renderer.createMesh(makeSphere());
  EXPECT_TRUE(a.valid());
  EXPECT_TRUE(b.valid());
  EXPECT_NE(a, b);
  // A mesh without data gets an invalid handle and not an exception, so callers have to check
  // valid().
  EXPECT_FALSE(renderer.createMesh(MeshData{}).valid());

  // 3 * 2 pixels of four bytes make the 24 bytes.
  const TextureId texture = renderer.createTexture({3, 2, std::vector<std::uint8_t>(24, 255)});
  EXPECT_EQ(renderer.textureSize(texture), glm::ivec2(3, 2));
  renderer.destroyTexture(texture);
  // A destroyed texture reports size zero; asking for it is not an error.
  EXPECT_EQ(renderer.textureSize(texture), glm::ivec2(0));
  EXPECT_FALSE(renderer.createTexture({}).valid());
  EXPECT_EQ(renderer.screenSize(), glm::ivec2(640, 480));
}

TEST(NullRenderer, RendersWithoutStartingSdlVideoAndCountsNothing) {
  NullRenderer renderer;
  Frame frame;
  frame.cameras.push_back(Camera{});
  frame.items.push_back({renderer.createMesh(makeBox()), renderer.createMaterial({}), glm::mat4(1.0f)});
  frame.overlay.push_back(OverlayText{"hello"});
  renderer.render(frame);
  const ss::testing::TempDir temp("ss_null_capture");
  const auto path = temp / "capture.png";
  renderer.renderAndCapture(frame, path.string(), 2);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The capture counts as a frame as well, although it writes no file.
  EXPECT_EQ(renderer.framesRendered(), 2u);
  EXPECT_EQ(renderer.lastFrameStats().drawCalls, 0u);
  // SDL answers for the whole process, so an earlier test that left video running would fail this
  // line too.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(NullRenderer, LoadsPictureSizesAndRejectsBadFiles) {
  const ss::testing::TempDir dir("ss_null_textures");
  const std::string png = (dir / "pic.png").string();
  // Width and height differ so that swapping them would show.
  saveImagePng({5, 7, std::vector<std::uint8_t>(5 * 7 * 4, 128)}, png);
  NullRenderer renderer;
  EXPECT_EQ(renderer.textureSize(renderer.loadTexture(png)), glm::ivec2(5, 7));
  EXPECT_THROW((void)renderer.loadTexture((dir / "missing.png").string()), LoadError);
}

TEST(NullRenderer, MeasuresTextWithTheRealFonts) {
  NullRenderer renderer;
  const glm::ivec2 short24 = renderer.measureText("Go", FontStyle::Regular, 24);
  const glm::ivec2 long24 = renderer.measureText("Go further", FontStyle::Regular, 24);
  const glm::ivec2 long48 = renderer.measureText("Go further", FontStyle::Regular, 48);
  const glm::ivec2 bold24 = renderer.measureText("Go further", FontStyle::Bold, 24);
  EXPECT_GT(short24.x, 0);
  EXPECT_GT(long24.x, short24.x);
  // The height depends on font and size, not on which letters are in the text.
  EXPECT_EQ(long24.y, short24.y);
  // Twice the font size should give about twice the width, but glyph widths need not scale
  // exactly. If the text is 100 wide at size 24, then 185 to 215 is accepted at 48.
  EXPECT_NEAR(static_cast<float>(long48.x), 2.0f * static_cast<float>(long24.x), 0.15f * static_cast<float>(long24.x));
  EXPECT_GT(bold24.x, long24.x);
  EXPECT_GT(renderer.measureText("", FontStyle::Regular, 24).y, 0);  // an empty line still has a height
}

}  // namespace
}  // namespace ss::render
