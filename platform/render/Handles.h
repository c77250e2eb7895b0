#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ss::render {

/// Handle of a mesh uploaded to a renderer. Value 0 is "no mesh"; draw items with it are skipped.
struct MeshId {
  std::uint32_t value = 0;
  [[nodiscard]] bool valid() const { return value != 0; }
  friend bool operator==(MeshId, MeshId) = default;
};

/// Handle of a texture owned by a renderer. Value 0 is "no texture" (plain white is sampled).
struct TextureId {
  std::uint32_t value = 0;
  [[nodiscard]] bool valid() const { return value != 0; }
  friend bool operator==(TextureId, TextureId) = default;
};

/// Handle of a material owned by a renderer. Value 0 is "no material"; draw items with it are skipped.
struct MaterialId {
  std::uint32_t value = 0;
  [[nodiscard]] bool valid() const { return value != 0; }
  friend bool operator==(MaterialId, MaterialId) = default;
};

/// Thrown when a file (model, picture, font) cannot be read or decoded. The message names the file.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ss::render
