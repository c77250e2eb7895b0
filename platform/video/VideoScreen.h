#pragma once
// The splash video: a scene component that plays one video file full screen and
// then moves the game on.
//
// On its first frame it opens <assetDir>/video/<file> and plays it on the real
// clock (the time scale does not touch it; the game simply waits in this scene
// until the video ends). It shows a black screen with the picture letterboxed,
// aspect kept, drawn as an overlay (order 200) over everything else; its sound
// track plays when there is one. There are no controls and a touch does not skip it.
// Headless (no VideoDisplay service, or one without a renderer) the file is
// decoded to its end without being shown or heard.
//
// When the video ends (or at once, after one error line, when the file is missing
// or cannot be decoded) it loads the next scene, once: `nextScene` by name when set,
// else build index `nextSceneIndex` when it is 0 or more, else nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/OverlayProvider.h"
#include "platform/render/Renderer.h"

namespace ss {

namespace video {
class VideoPlayer;
struct VideoFrame;
}  // namespace video
class VideoDisplay;

class VideoScreen : public Component, public OverlayProvider {
 public:
  VideoScreen();
  ~VideoScreen() override;

  // --- scene data ---
  /// Video file, relative to assets/video (e.g. "splash.mp4").
  std::string file;
  /// Scene loaded when the video ends, by name ("" to use `nextSceneIndex`).
  std::string nextScene;
  /// Build index loaded when the video ends and `nextScene` is empty; below 0 for none.
  int nextSceneIndex = -1;

  /// True once the video has ended (or could not be played) and the next scene was asked for.
  bool finished() const { return finished_; }
  /// True while playing without showing (see the file comment).
  bool headless() const { return headless_; }
  /// Blocks until the decoder has caught up with the video clock (tests and tools only).
  void waitForDecoder();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Black full-screen quad, then the current picture letterboxed into `screenSize` pixels.
  void appendOverlay(World& world, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) override;
  int overlayOrder() const override { return 200; }

 private:
  void finish();
  void releaseDisplay();
  void showFrame(const video::VideoFrame& frame);

  std::unique_ptr<video::VideoPlayer> player_;
  VideoDisplay* display_ = nullptr;
  render::Renderer* renderer_ = nullptr;
  render::TextureId texture_{};
  glm::ivec2 pictureSize_{0};
  bool overlayAdded_ = false;
  bool headless_ = true;
  bool opened_ = false;
  bool finished_ = false;
};

}  // namespace ss
