/*
 * Plays one video as a scene component and then asks for the next scene. Start picks shown or
 * headless playback and opens the file; each Update advances the player, uploads the picture it
 * returns and checks for the end. The overlay callback draws from the last uploaded texture, so
 * drawing never touches the player. An empty file name, a failed open and a normal end all go
 * through finish(), which acts once.
 */
#include "platform/video/VideoScreen.h"

#include <algorithm>
#include <cstring>

#include "platform/core/World.h"
#include "platform/video/Letterbox.h"
#include "platform/video/VideoDisplay.h"
#include "platform/video/VideoPlayer.h"

namespace ss {

VideoScreen::VideoScreen() = default;

VideoScreen::~VideoScreen() = default;

void VideoScreen::Start() {
  if (opened_) return;
  opened_ = true;
  display_ = world().service<VideoDisplay>();
  renderer_ = display_ ? display_->renderer() : nullptr;
  headless_ = renderer_ == nullptr;

  // The logger captures the world rather than this component, so its lines don't depend on the
  // component's address.
  World* w = &world();
  player_ = std::make_unique<video::VideoPlayer>(video::VideoPlayerSettings{.headless = headless_, .playAudio = true},
                                                 [w](const std::string& line) { w->log().error(line); });
  if (file.empty()) {
    log().error("VideoScreen on '" + gameObject().name() + "' has no video file");
    finish();
    return;
  }
  if (!player_->open((world().assetDir() / "video" / file).string())) finish();
}

void VideoScreen::Update() {
  if (finished_ || !player_) return;
  // The real clock: a splash plays through whatever the time scale is.
  const video::VideoFrame* frame = player_->update(world().time().unscaledDeltaTime);
  if (frame && renderer_) showFrame(*frame);
  // Registered here rather than in Start so that it comes back after OnDisable. It precedes the
  // end check, so finish() also removes a registration made in this same call.
  if (!overlayAdded_ && display_ && !headless_) {
    display_->addOverlayProvider(this);
    overlayAdded_ = true;
  }
  if (player_->isFinished()) finish();
}

void VideoScreen::waitForDecoder() {
  if (player_) player_->waitForDecoder();
}

void VideoScreen::OnDisable() {
  // Hidden or unloaded: stop drawing; Update adds the overlay back if it runs again.
  if (overlayAdded_ && display_) display_->removeOverlayProvider(this);
  overlayAdded_ = false;
}

// Unlike finish(), this loads no scene. Resetting the player joins its decoder thread.
void VideoScreen::OnDestroy() {
  releaseDisplay();
  player_.reset();
}

void VideoScreen::showFrame(const video::VideoFrame& frame) {
  render::ImageRgba image;
  image.width = frame.width;
  image.height = frame.height;
  // The copy is tightly packed: a 640x360 picture takes 2560 bytes a row and 921600 in all. Source
  // rows are stepped by `strideBytes` instead.
  image.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4);
  const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                frame.rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.strideBytes), rowBytes);
  // The renderer has no texture update call: the picture of each new frame replaces the last.
  if (texture_.valid()) renderer_->destroyTexture(texture_);
  texture_ = renderer_->createTexture(image);
  pictureSize_ = {frame.width, frame.height};
}

void VideoScreen::appendOverlay(World&, glm::ivec2 screenSize, std::vector<render::OverlayCommand>& out) {
  if (finished_) return;
  render::OverlayQuad background;
  background.rect = {0.0f, 0.0f, static_cast<float>(screenSize.x), static_cast<float>(screenSize.y)};
  background.color = {0.0f, 0.0f, 0.0f, 1.0f};
  out.emplace_back(background);
  // Until the first picture is uploaded, the screen is plain black.
  if (!texture_.valid()) return;
  const video::ScreenRect fit = video::letterbox(pictureSize_.x, pictureSize_.y, screenSize.x, screenSize.y);
  render::OverlayQuad picture;
  picture.rect = {static_cast<float>(fit.x), static_cast<float>(fit.y), static_cast<float>(fit.width),
                  static_cast<float>(fit.height)};
  picture.texture = texture_;
  out.emplace_back(picture);
}

// Runs from both finish() and OnDestroy; clearing the flag and the texture id makes a second call
// do nothing.
void VideoScreen::releaseDisplay() {
  if (overlayAdded_ && display_) display_->removeOverlayProvider(this);
  overlayAdded_ = false;
  if (texture_.valid() && renderer_) renderer_->destroyTexture(texture_);
  texture_ = {};
}

void VideoScreen::finish() {
  if (finished_) return;
  // Set before anything else, so a repeated call cannot load a second scene and appendOverlay
  // draws nothing more.
  finished_ = true;
  releaseDisplay();
  if (player_) player_->close();
  if (!nextScene.empty()) {
    world().scenes().loadScene(nextScene);
  } else if (nextSceneIndex >= 0) {
    world().scenes().loadScene(nextSceneIndex);
  }
}

}  // namespace ss
