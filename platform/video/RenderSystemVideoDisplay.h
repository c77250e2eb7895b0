#pragma once
// The VideoDisplay of a game with a RenderSystem. Header only, so the video module
// does not depend on the render system's library; the program includes it where
// it sets up graphics:
//
//   auto display = std::make_unique<ss::RenderSystemVideoDisplay>(*ss::RenderSystem::of(world), headless);
//   world.ownService<ss::VideoDisplay>(std::move(display));
//
// With `headless` set, renderer() is null and splash videos are only decoded.

#include "platform/render/RenderSystem.h"
#include "platform/video/VideoDisplay.h"

namespace ss {

class RenderSystemVideoDisplay final : public VideoDisplay {
 public:
  RenderSystemVideoDisplay(RenderSystem& renderSystem, bool headless)
      : renderSystem_(renderSystem), headless_(headless) {}
  render::Renderer* renderer() override { return headless_ ? nullptr : &renderSystem_.renderer(); }
  void addOverlayProvider(OverlayProvider* provider) override { renderSystem_.addOverlayProvider(provider); }
  void removeOverlayProvider(OverlayProvider* provider) override { renderSystem_.removeOverlayProvider(provider); }

 private:
  RenderSystem& renderSystem_;
  bool headless_;
};

}  // namespace ss
