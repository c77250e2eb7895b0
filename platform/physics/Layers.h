#pragma once
// Collision layers: 32 layers, a per-body mask and a symmetric matrix of layer pairs that
// never collide.

#include <array>
#include <cstdint>

namespace ss::physics {

/// Number of collision layers; a layer is an int in 0..kLayerCount-1.
inline constexpr int kLayerCount = 32;
/// The default layer of a body.
inline constexpr int kDefaultLayer = 0;
/// Bodies on this layer are never returned by ray casts.
inline constexpr int kIgnoreRaycastLayer = 2;
/// A mask with every layer set.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

/// The bit of `layer` in a layer mask.
constexpr std::uint32_t layerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

/// Which layer pairs collide. Every pair collides until switched off; the matrix is symmetric.
class LayerMatrix {
 public:
  LayerMatrix() { rows_.fill(kAllLayers); }

  /// Lets layers `a` and `b` (0..31) collide or not, both ways.
  void set(int a, int b, bool collide) {
    if (collide) {
      rows_[a] |= layerBit(b);
      rows_[b] |= layerBit(a);
    } else {
      rows_[a] &= ~layerBit(b);
      rows_[b] &= ~layerBit(a);
    }
  }
  /// True when layers `a` and `b` collide.
  bool collides(int a, int b) const { return (rows_[a] & layerBit(b)) != 0; }
  /// The mask of layers that collide with `layer`.
  std::uint32_t row(int layer) const { return rows_[layer]; }

 private:
  std::array<std::uint32_t, kLayerCount> rows_{};
};

}  // namespace ss::physics
