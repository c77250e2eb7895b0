#pragma once
// FNV-1a 64-bit hash over raw bytes, for cache keys and file checksums (not for security).

#include <cstddef>
#include <cstdint>
#include <span>

namespace ss::nav {

class ContentHash {
 public:
  /// Mixes `size` raw bytes into the hash.
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ ^= bytes[i];
      value_ *= 0x100000001b3ull;
    }
  }
  /// Mixes the bytes of a trivially copyable value.
  template <typename T>
  void addValue(const T& value) {
    add(&value, sizeof(T));
  }
  /// Mixes the bytes of every element, and the count so that [a][bc] and [ab][c] differ.
  template <typename T>
  void addSpan(std::span<const T> values) {
    addValue(static_cast<std::uint64_t>(values.size()));
    add(values.data(), values.size_bytes());
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace ss::nav
