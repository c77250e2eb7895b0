#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/render/Renderer.h"

#include <unordered_map>
#include <unordered_set>

namespace ss::render {

/// Renderer that draws nothing and needs no display or GL: it hands out handles, remembers
/// texture sizes, measures text with SDL2_ttf and reports zero draw calls. For headless runs and tests.
class NullRenderer final : public Renderer {
 public:
  /// `screenSize` is what screenSize() reports, in pixels.
  explicit NullRenderer(glm::ivec2 screenSize = {1280, 720});

  MeshId createMesh(const MeshData& mesh) override;
  void destroyMesh(MeshId mesh) override;
  TextureId createTexture(const ImageRgba& image) override;
  TextureId loadTexture(const std::string& path) override;
  [[nodiscard]] glm::ivec2 textureSize(TextureId texture) const override;
  void destroyTexture(TextureId texture) override;
  MaterialId createMaterial(const Material& material) override;
  void updateMaterial(MaterialId id, const Material& material) override;
  [[nodiscard]] glm::ivec2 measureText(const std::string& text, FontStyle style, int pixelSize) override;
  void render(const Frame& frame) override;
  /// Writes nothing: there is no picture to capture.
  void renderAndCapture(const Frame& frame, const std::string& pngPath, int scale) override;
  [[nodiscard]] FrameStats lastFrameStats() const override { return {}; }
  [[nodiscard]] glm::ivec2 screenSize() const override { return screenSize_; }

  /// Changes the reported screen size, e.g. to mimic a window resize.
  void setScreenSize(glm::ivec2 size) { screenSize_ = size; }
  /// Number of frames passed to render() or renderAndCapture().
  [[nodiscard]] std::uint64_t framesRendered() const { return frames_; }

 private:
  glm::ivec2 screenSize_;
  std::uint32_t nextId_ = 1;
  std::unordered_set<std::uint32_t> meshes_;
  std::unordered_map<std::uint32_t, glm::ivec2> textures_;
  std::unordered_set<std::uint32_t> materials_;
  FontLibrary fonts_;
  std::uint64_t frames_ = 0;
};

}  // namespace ss::render
