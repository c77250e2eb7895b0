// Pictures decoded ahead on a worker: which a scene names, and that the renderer gets from
// them what it would have decoded itself (faults included), once each.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/Handles.h"
#include "platform/render/PicturesAhead.h"
#include "tests/support/TempDir.h"

namespace ss::render {
namespace {

// The colour depends on both x and y, so swapped or shifted pixels show up in a comparison. Values
// wrap at 256: x = 37 gives 259, stored as 3.
ImageRgba gradient(int width, int height) {
  ImageRgba image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                                               static_cast<std::uint8_t>(x + y), 255});
  return image;
}

TEST(PicturesAhead, ASceneNamesEveryPictureStringOnceInOrder) {
  // A string counts by its ending, whatever its key: even the name "logo.png" is taken, and ".JPG"
  // matches in capitals. "a.png!", "brick.obj" and a bare "png" do not count, and numbers and
  // nulls are passed over. The second "ui/a.png" adds nothing.
  const auto scene = nlohmann::json::parse(R"({
    "settings": {"sky": "ui/sky.JPG"},
    "objects": [
      {"name": "logo.png", "components": [{"type": "Image", "sprite": "ui/a.png"}, {"type": "Text", "text": "a.png!"}]},
      {"children": [{"components": [{"sprite": "ui/b.jpeg", "frames": ["ui/a.png", "ui/c.png", 3, null]}]}]},
      {"texture": "models/brick.jpg", "mesh": "models/brick.obj", "label": "png"}
    ]})");
  // Keys in sorted order: "objects" before "settings", "frames" before "sprite".
  const std::vector<std::string> expected = {"/assets/ui/a.png",  "/assets/logo.png",         "/assets/ui/c.png",
                                             "/assets/ui/b.jpeg", "/assets/models/brick.jpg", "/assets/ui/sky.JPG"};
  // Each name gets the asset directory in front. "components" sorts before "name", which puts
  // ui/a.png ahead of logo.png.
  EXPECT_EQ(PicturesAhead::picturesIn(scene, "/assets"), expected);
  EXPECT_TRUE(PicturesAhead::picturesIn(nlohmann::json::object(), "/assets").empty());
}

TEST(PicturesAhead, HandsOutWhatLoadingTheFileGivesOnceEachFaultsIncluded) {
  testing::TempDir dir;
  const std::string wide = (dir / "wide.png").string();
  const std::string odd = (dir / "odd.png").string();
  const std::string broken = (dir / "broken.png").string();
  const std::string missing = (dir / "missing.png").string();
  saveImagePng(gradient(12, 4), wide);
  saveImagePng(gradient(5, 3), odd);
  std::ofstream(broken) << "not a picture";

  PicturesAhead pictures;
  pictures.decode({wide, odd, broken});
  // A second call adds to the work already asked for and does not replace it.
  pictures.decode({missing});
  // Everything queued is finished after this, so the results below do not depend on the worker's
  // speed.
  pictures.waitUntilDecoded();
  for (const std::string& path : {wide, odd}) {
    const auto levels = pictures.take(path);
    ASSERT_TRUE(levels) << path;
    // The reference is made here by loading the file directly, so the test holds no pixel values
    // of its own.
    const std::vector<ImageRgba> expected = mipChain(loadImageFile(path));
    ASSERT_EQ(levels->size(), expected.size()) << path;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ((*levels)[i].width, expected[i].width) << path << " level " << i;
      EXPECT_EQ((*levels)[i].height, expected[i].height) << path << " level " << i;
      EXPECT_EQ((*levels)[i].pixels, expected[i].pixels) << path << " level " << i;
    }
    EXPECT_FALSE(pictures.take(path)) << path << " is handed out once; the next load decodes it";
  }
  for (const std::string& path : {broken, missing}) {
    std::string direct;
    try {
      (void)loadImageFile(path);
    } catch (const LoadError& e) {
      direct = e.what();
    }
    // Without this, two empty strings would compare equal below and hide that neither way reported
    // a fault.
    ASSERT_FALSE(direct.empty()) << path;
    std::string ahead;
    try {
      (void)pictures.take(path);
    } catch (const LoadError& e) {
      ahead = e.what();
    }
    EXPECT_EQ(ahead, direct) << path << ": the worker's fault is thrown where the picture is asked for";
    // The fault is used up by the first take as well: asking again gives nothing and does not
    // throw a second time.
    EXPECT_FALSE(pictures.take(path)) << path << " is handed out once";
  }
  // A path that was never queued gives an empty result, without waiting or throwing.
  EXPECT_FALSE(pictures.take((dir / "never-asked.png").string()));
}

TEST(PicturesAhead, GoingAwayWithALongQueueWaitsOnlyForThePictureBeingDecoded) {
  testing::TempDir dir;
  const std::string path = (dir / "big.png").string();
  saveImagePng(gradient(256, 256), path);
  auto pictures = std::make_unique<PicturesAhead>();
  // The same file 500 times makes a queue that is still long when the object goes away.
  pictures->decode(std::vector<std::string>(500, path));
  // Destruction has to give up the pictures still waiting and not work through them.
  pictures.reset();  // returns (the test would hang otherwise)
  PicturesAhead again;
  again.decode({path});
  again.waitUntilDecoded();
  EXPECT_TRUE(again.take(path));
  again.decode({path, path});  // a new worker, the last one having left or leaving
  again.waitUntilDecoded();
  // The path was queued twice but is kept once, so the first take empties it and the second finds
  // nothing.
  EXPECT_TRUE(again.take(path));
  EXPECT_FALSE(again.take(path));
}

}  // namespace
}  // namespace ss::render
