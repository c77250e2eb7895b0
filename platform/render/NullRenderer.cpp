/*
 * Does a renderer's bookkeeping without drawing: create calls hand out ids and record them,
 * destroy calls forget them, and passing a frame only raises a counter. Meshes, textures and
 * materials take their ids from one shared counter, so no two handles made here carry the same
 * number, whatever their kind.
 */
#include "platform/render/NullRenderer.h"

namespace ss::render {

NullRenderer::NullRenderer(glm::ivec2 screenSize) : screenSize_(screenSize) {}

MeshId NullRenderer::createMesh(const MeshData& mesh) {
  // Empty geometry gets a default handle and uses up no id.
  if (mesh.indices.empty() || mesh.vertices.empty()) return {};
  meshes_.insert(nextId_);
  return MeshId{nextId_++};
}

void NullRenderer::destroyMesh(MeshId mesh) { meshes_.erase(mesh.value); }

TextureId NullRenderer::createTexture(const ImageRgba& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  textures_.emplace(nextId_, glm::ivec2(image.width, image.height));
  return TextureId{nextId_++};
}

TextureId NullRenderer::loadTexture(const std::string& path) {
  // Decoding tells bad files apart and gives the size UI layout needs; pixels are dropped.
  const ImageRgba image = loadImageFile(path);
  return createTexture(image);
}

glm::ivec2 NullRenderer::textureSize(TextureId texture) const {
  const auto found = textures_.find(texture.value);
  // An id that was never handed out or is already destroyed gives 0 by 0 instead of failing.
  return found == textures_.end() ? glm::ivec2(0) : found->second;
}

void NullRenderer::destroyTexture(TextureId texture) { textures_.erase(texture.value); }

// Material contents are ignored, so equal materials still get different ids.
MaterialId NullRenderer::createMaterial(const Material&) {
  materials_.insert(nextId_);
  return MaterialId{nextId_++};
}

void NullRenderer::updateMaterial(MaterialId, const Material&) {}

glm::ivec2 NullRenderer::measureText(const std::string& text, FontStyle style, int pixelSize) {
  return fonts_.measure(text, style, pixelSize);
}

void NullRenderer::render(const Frame&) { ++frames_; }

void NullRenderer::renderAndCapture(const Frame&, const std::string&, int) { ++frames_; }

}  // namespace ss::render
