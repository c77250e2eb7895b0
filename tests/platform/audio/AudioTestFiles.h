#pragma once
// Temporary clip folders for the audio tests: WAV files of exact lengths and broken files.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace ss::audio::testing {

/// A fresh, empty folder under the system's temp folder, removed on destruction.
class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("ss_audio_" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Writes a silent 16-bit mono PCM WAV file of `frames` samples at `rate` Hz.
inline void writeWav(const std::filesystem::path& file, std::uint32_t frames, std::uint32_t rate = 22050) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t dataBytes = frames * 2;
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  const std::vector<char> silence(dataBytes, 0);
  out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

/// Writes `bytes` of seeded random data, a file that is no sound at all.
inline void writeGarbage(const std::filesystem::path& file, std::size_t bytes) {
  std::mt19937 random(1234);
  std::ofstream out(file, std::ios::binary);
  for (std::size_t i = 0; i < bytes; ++i) {
    out.put(static_cast<char>(random() & 0xff));
  }
}

}  // namespace ss::audio::testing
