/*
 * Finds a navigation mesh by the hash of its geometry and settings, and bakes and stores it when
 * its file is absent or unusable. The hash names the file and is repeated in the header, so a file
 * copied to another key's name is refused. Header and checksum are verified before the blob goes
 * to Detour. Trouble with a file is logged and costs a bake at most, while errors from the bake
 * itself reach the caller.
 */
#include "platform/nav/NavMeshCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "platform/nav/ContentHash.h"
#include "platform/nav/NavMeshBaker.h"

namespace ss::nav {

namespace {

constexpr char kMagic[8] = {'S', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
/// Bump when the file layout or the baking pipeline changes, so old files are not reused.
constexpr std::uint32_t kFormatVersion = 1;

/// File layout: header, then the Detour tile blob.
struct FileHeader {
  // The struct is written to disk as raw memory, so field order and sizes are the file format. The
  // 4-byte reserved field brings the key to offset 16, and the header takes 40 bytes without
  // padding.
  char magic[8];
  std::uint32_t version;
  std::uint32_t reserved;
  std::uint64_t key;
  std::uint64_t payloadSize;
  std::uint64_t payloadChecksum;
};

std::uint64_t checksum(const unsigned char* data, std::size_t size) {
  ContentHash hash;
  hash.add(data, size);
  return hash.value();
}

/// Reads and checks a cache file; the tile blob, or the reason it cannot be used.
std::optional<std::vector<unsigned char>> readTile(const std::filesystem::path& file, std::uint64_t key,
                                                   std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot be opened";
    return std::nullopt;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  FileHeader header;
  if (bytes.size() < sizeof(header)) {
    why = "is shorter than its header";
    return std::nullopt;
  }
  // Copied out instead of cast, since a byte buffer may not be read as a FileHeader in place.
  std::memcpy(&header, bytes.data(), sizeof(header));
  const unsigned char* payload = bytes.data() + sizeof(header);
  const std::size_t payloadSize = bytes.size() - sizeof(header);
  // The order matters: magic and version come first because the other fields mean nothing in a
  // foreign file, and the checksum comes last because it reads the whole payload.
  if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0)
    why = "has no navmesh header";
  else if (header.version != kFormatVersion)
    why = "has format version " + std::to_string(header.version);
  else if (header.key != key)
    why = "was baked from other geometry";
  else if (header.payloadSize != payloadSize)
    why = "is truncated or has trailing bytes";
  else if (header.payloadChecksum != checksum(payload, payloadSize))
    why = "fails its checksum";
  if (!why.empty()) return std::nullopt;
  return std::vector<unsigned char>(payload, payload + payloadSize);
}

// One write may take only part of the data, so the loop goes on from where it ended: 60 of 100
// bytes written leaves 40 for the next call. An interrupted call is repeated.
bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

NavMeshCache::NavMeshCache(std::filesystem::path directory, NavLogSink log)
    : directory_(std::move(directory)), log_(std::move(log)) {}

void NavMeshCache::log(std::string_view line) const {
  if (log_) {
    log_(line);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

std::uint64_t NavMeshCache::key(const NavBuildInput& input, const NavBuildSettings& s) {
  ContentHash hash;
  // Hashing the version gives files of a new format new names, besides the check in the header.
  hash.addValue(kFormatVersion);
  hash.addSpan(std::span<const glm::vec3>(input.groundVertices));
  hash.addSpan(std::span<const std::uint32_t>(input.groundIndices));
  hash.addSpan(std::span<const glm::vec3>(input.obstacleVertices));
  hash.addSpan(std::span<const std::uint32_t>(input.obstacleIndices));
  // A setting that influences the bake must be listed here, otherwise changing it would return the
  // mesh baked with its old value.
  for (float v : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlopeDegrees, s.cellSize, s.cellHeight})
    hash.addValue(v);
  return hash.value();
}

std::filesystem::path NavMeshCache::fileFor(std::uint64_t key) const {
  char name[64];
  // Zero padding keeps names the same length: key 255 gives navmesh-00000000000000ff.bin.
  std::snprintf(name, sizeof(name), "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return directory_ / name;
}

NavCacheResult NavMeshCache::loadOrBake(const NavBuildInput& input, const NavBuildSettings& settings) {
  const std::uint64_t k = key(input, settings);
  const std::filesystem::path file = fileFor(k);
  std::error_code ec;
  // With an error code, a folder that cannot be examined counts as a missing file instead of
  // throwing.
  if (std::filesystem::exists(file, ec)) {
    std::string why;
    if (std::optional<std::vector<unsigned char>> tile = readTile(file, k, why)) {
      std::string error;
      if (std::optional<NavMesh> mesh = NavMesh::fromTileData(std::move(*tile), &error))
        return NavCacheResult{std::move(*mesh), false, file};
      // The file passed its checks but Detour rejected the blob, so Detour's reason goes into the
      // log line below.
      why = error;
    }
    log("nav cache: " + file.string() + " " + why + "; baking again");
  }

  NavMesh mesh = NavMeshBaker::bake(input, settings);
  ++bakeCount_;
  // The result is ignored on purpose: the mesh in memory is good even if it could not be stored.
  write(file, k, mesh.tileData());
  return NavCacheResult{std::move(mesh), true, file};
}

bool NavMeshCache::write(const std::filesystem::path& file, std::uint64_t k,
                         const std::vector<unsigned char>& tile) const {
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  if (ec) {
    log("nav cache: cannot create " + directory_.string() + ": " + ec.message());
    return false;
  }
  FileHeader header{};
  std::memcpy(header.magic, kMagic, sizeof(kMagic));
  header.version = kFormatVersion;
  header.key = k;
  header.payloadSize = tile.size();
  header.payloadChecksum = checksum(tile.data(), tile.size());

  // The temporary file lies in the same folder as the final one, because a rename replaces its
  // target in one step only within one file system.
  const std::filesystem::path temp = file.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("nav cache: cannot write " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  // The data is flushed before the rename, so the final name cannot come to refer to contents that
  // never reached the disk.
  const bool ok = writeAll(fd, &header, sizeof(header)) && writeAll(fd, tile.data(), tile.size()) && ::fsync(fd) == 0;
  // Saved at once, since close may overwrite errno before the message is built.
  const int savedErrno = errno;
  ::close(fd);
  if (!ok) {
    log("nav cache: writing " + temp.string() + " failed: " + std::strerror(savedErrno));
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    log("nav cache: cannot rename " + temp.string() + ": " + ec.message());
    // This call reuses ec, so the rename error has to be logged before it.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace ss::nav
