#pragma once
// The render system's cache of renderer resources made from scene components: meshes by
// name, textures by file and materials by their values. Equal requests return the same
// handle, so many objects of one look share a material and are drawn instanced.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace ss::render {

/// Values that make two materials the same. Colours linear 0..1.
struct MaterialKey {
  std::array<float, 4> baseColor{};
  std::array<float, 3> emissive{};
  std::uint32_t texture = 0;
  bool unlit = false;
  bool transparent = false;
  friend bool operator==(const MaterialKey&, const MaterialKey&) = default;

  static MaterialKey of(const Material& material);
};

struct MaterialKeyHash {
  std::size_t operator()(const MaterialKey& key) const;
};

class RenderResources {
 public:
  /// Files are looked up under `assetDir`; problems (a missing model, an unknown mesh name)
  /// are reported once each through `report`.
  RenderResources(Renderer& renderer, std::filesystem::path assetDir, std::function<void(const std::string&)> report);
  ~RenderResources();
  RenderResources(const RenderResources&) = delete;
  RenderResources& operator=(const RenderResources&) = delete;

  /// A mesh by name: "box", "plane", "sphere", "cylinder", "capsule", "cone" (unit shapes,
  /// 1 m across) or an OBJ file path relative to the asset folder ("models/x.obj"). An unknown
  /// name or an unreadable file gives an invalid handle (the item is skipped). A model named
  /// in its folder's "lods.json" ({"x.obj": {"coarser": "x_far.obj", "detail": 0.02}})
  /// comes with its coarser mesh, which the renderer draws where the detail is too small to see.
  MeshId mesh(const std::string& name);
  /// The box around a mesh's vertices in its own space, once mesh(name) has loaded it;
  /// a mesh that did not load has an empty box at the origin.
  struct Bounds {
    glm::vec3 low{0.0f};
    glm::vec3 high{0.0f};
  };
  Bounds meshBounds(const std::string& name);
  /// The name a loaded mesh was asked for by (a coarser one: its file), or "" (for tools).
  [[nodiscard]] std::string meshName(MeshId mesh) const;
  /// A texture from a picture file relative to the asset folder; empty or unreadable gives none.
  TextureId texture(const std::string& file);
  /// The material with exactly these values, created on first use.
  MaterialId material(const Material& material);

  /// Starts a frame: resources used from now on count as used in this frame.
  void beginFrame() { ++frame_; }
  /// Frees meshes and textures not used in the current frame, and sets their materials aside
  /// for reuse (a renderer has no material delete). Called after a scene change, once the new
  /// scene's first frame has been gathered.
  void releaseUnused();

  [[nodiscard]] std::size_t meshCount() const { return meshes_.size(); }
  [[nodiscard]] std::size_t textureCount() const { return textures_.size(); }
  /// Materials in use (not counting those set aside for reuse).
  [[nodiscard]] std::size_t materialCount() const { return materials_.size(); }

 private:
  template <class Handle>
  struct Entry {
    Handle handle{};
    std::uint64_t lastUsed = 0;
    Bounds bounds{};
    std::string coarser;  ///< The mesh drawn where this one's detail is too small to see, if any.
    std::string shadow;   ///< The mesh the sun's shadow map draws instead of this one, if any.
  };
  struct Coarser {
    std::string mesh;
    float detail = 0.0f;
    std::string shadow;  ///< The model the sun's shadow map draws instead, if any.
  };

  /// Loads a mesh and, `withCoarser`, its coarser one (which itself has none).
  Entry<MeshId> loadMesh(const std::string& name, bool withCoarser = true);
  /// The coarser model of a model file, from its folder's "lods.json" (read once per folder).
  std::optional<Coarser> coarserOf(const std::string& name);
  void reportOnce(const std::string& problem);

  Renderer& renderer_;
  std::filesystem::path assetDir_;
  std::function<void(const std::string&)> report_;
  std::unordered_map<std::string, Entry<MeshId>> meshes_;
  std::unordered_map<std::string, Entry<TextureId>> textures_;
  std::unordered_map<MaterialKey, Entry<MaterialId>, MaterialKeyHash> materials_;
  std::vector<MaterialId> spareMaterials_;
  std::unordered_map<std::string, bool> reported_;
  /// Per folder of models: file name to its coarser model.
  std::unordered_map<std::string, std::unordered_map<std::string, Coarser>> lods_;
  std::uint64_t frame_ = 1;
};

}  // namespace ss::render
