#pragma once

#include "platform/render/Frame.h"
#include "platform/render/Handles.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/Overlay.h"

#include <glm/glm.hpp>

#include <string>

namespace ss::render {

/// Draws frames described as world-space draw lists plus a 2D overlay. Resources (meshes,
/// textures, materials) are created once and referred to by handle. Handles that were never
/// created or were destroyed are skipped when drawing, never a crash.
class Renderer {
 public:
  virtual ~Renderer() = default;

  /// Uploads a mesh once; returns its handle. An empty mesh gives an invalid handle.
  virtual MeshId createMesh(const MeshData& mesh) = 0;
  /// Frees a mesh; later draw items using it are skipped.
  virtual void destroyMesh(MeshId mesh) = 0;
  /// Draws `mesh` as `coarser` (the same model with less detail) wherever `detail`, a length
  /// in the mesh's own units, would cover less than about two pixels on screen: the
  /// smallest shape the coarser mesh leaves out. An invalid `coarser` draws `mesh` always.
  /// Renderers that draw nothing may ignore it.
  virtual void setCoarserMesh(MeshId mesh, MeshId coarser, float detail) {
    (void)mesh;
    (void)coarser;
    (void)detail;
  }

  /// Draws `mesh`, and its coarser mesh, as `shadow` in the sun's shadow map: a cheaper
  /// caster that lies inside every face of the mesh turned to the sun, so that it never
  /// shadows the mesh itself. An invalid `shadow` casts with the mesh drawn. Renderers that
  /// draw nothing may ignore it.
  virtual void setShadowMesh(MeshId mesh, MeshId shadow) {
    (void)mesh;
    (void)shadow;
  }

  /// Creates a texture from RGBA pixels (rows top to bottom). An empty image gives an invalid handle.
  virtual TextureId createTexture(const ImageRgba& image) = 0;
  /// Loads a picture file with SDL2_image. Throws LoadError naming the file on failure.
  virtual TextureId loadTexture(const std::string& path) = 0;
  /// Size in pixels of a texture; (0, 0) for an invalid handle.
  [[nodiscard]] virtual glm::ivec2 textureSize(TextureId texture) const = 0;
  virtual void destroyTexture(TextureId texture) = 0;

  /// Creates a material; items refer to it by handle so equal (mesh, material) pairs batch.
  virtual MaterialId createMaterial(const Material& material) = 0;
  /// Replaces a material's values; every item using it changes from the next frame.
  virtual void updateMaterial(MaterialId id, const Material& material) = 0;

  /// Size in screen pixels of one line of text as OverlayText would draw it.
  [[nodiscard]] virtual glm::ivec2 measureText(const std::string& text, FontStyle style, int pixelSize) = 0;

  /// Draws a frame into the window's back buffer (the caller swaps).
  virtual void render(const Frame& frame) = 0;
  /// Draws a frame and writes it to a PNG file at `scale` (1 or 2) times the screen size:
  /// 1 reads the back buffer, 2 renders the frame again, offscreen, at twice the size.
  /// Throws LoadError when the file cannot be written.
  virtual void renderAndCapture(const Frame& frame, const std::string& pngPath, int scale) = 0;

  /// Draw calls and triangles of the last frame rendered.
  [[nodiscard]] virtual FrameStats lastFrameStats() const = 0;
  /// Current drawable size of the screen in pixels.
  [[nodiscard]] virtual glm::ivec2 screenSize() const = 0;
};

}  // namespace ss::render
