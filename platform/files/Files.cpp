#include "platform/files/Files.h"

#include <SDL.h>

namespace ss::files {
namespace {

std::string labelOf(const std::filesystem::path& path, const ReadOptions& options) {
  return options.label.empty() ? path.string() : options.label;
}

[[noreturn]] void notFound(const std::filesystem::path& path, const ReadOptions& options) {
  const std::string label = labelOf(path, options);
  throw FileError(label + ": " + options.kind + " not found" +
                  (label == path.string() ? "" : " (looked in " + path.string() + ")"));
}

[[noreturn]] void tooBig(const std::string& label, const ReadOptions& options) {
  throw FileError(label + ": the " + options.kind + " is bigger than " + std::to_string(options.maxBytes) + " bytes");
}

SDL_RWops* openOrThrow(const std::filesystem::path& path, const ReadOptions& options) {
  // A path holding a NUL would name another file to the C library than to us.
  const std::string text = path.string();
  if (text.empty() || text.find('\0') != std::string::npos) notFound(path, options);
  SDL_RWops* rw = SDL_RWFromFile(text.c_str(), "rb");
  if (rw == nullptr) notFound(path, options);
  return rw;
}

class RwStream final : public Stream {
 public:
  RwStream(SDL_RWops* rw, std::string label) : rw_(rw), label_(std::move(label)) {}
  ~RwStream() override { SDL_RWclose(rw_); }
  RwStream(const RwStream&) = delete;
  RwStream& operator=(const RwStream&) = delete;

  std::size_t read(void* into, std::size_t bytes) override { return SDL_RWread(rw_, into, 1, bytes); }

  std::int64_t seek(std::int64_t offset, From from) override {
    const int whence = from == From::Start ? RW_SEEK_SET : from == From::Current ? RW_SEEK_CUR : RW_SEEK_END;
    return SDL_RWseek(rw_, offset, whence);
  }

  std::int64_t size() override { return SDL_RWsize(rw_); }

  const std::string& label() const override { return label_; }

 private:
  SDL_RWops* rw_;
  std::string label_;
};

}  // namespace

std::unique_ptr<Stream> open(const std::filesystem::path& path, const ReadOptions& options) {
  return std::make_unique<RwStream>(openOrThrow(path, options), labelOf(path, options));
}

SDL_RWops* openRw(const std::filesystem::path& path, const ReadOptions& options) { return openOrThrow(path, options); }

bool exists(const std::filesystem::path& path) {
  const std::string text = path.string();
  if (text.empty() || text.find('\0') != std::string::npos) return false;
  // A folder opens as a file on some systems but reads nothing; it is no file of ours.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  SDL_RWops* rw = SDL_RWFromFile(text.c_str(), "rb");
  if (rw == nullptr) return false;
  SDL_RWclose(rw);
  return true;
}

std::string readBytes(const std::filesystem::path& path, const ReadOptions& options) {
  const std::string label = labelOf(path, options);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) notFound(path, options);
  auto stream = open(path, options);
  std::string text;
  char buffer[1 << 16];
  // Reads in pieces so that a huge file (or one without an end) stops at the bound.
  for (;;) {
    const std::size_t got = stream->read(buffer, sizeof buffer);
    if (got == 0) break;
    text.append(buffer, got);
    if (text.size() > options.maxBytes) tooBig(label, options);
  }
  const std::int64_t size = stream->size();
  if (size >= 0 && static_cast<std::uint64_t>(size) != text.size())
    throw FileError(label + ": cannot read the " + options.kind);
  return text;
}

nlohmann::json parseJson(const std::string& text, const ReadOptions& options) {
  const std::string& label = options.label;
  if (text.size() > options.maxBytes) tooBig(label, options);
  // The parser keeps its own nesting on the heap; the callback stops a document whose
  // depth would make every later walk over it (and its destruction) deep as well.
  const int maxDepth = options.maxJsonDepth;
  const auto limitDepth = [&label, maxDepth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > maxDepth)
      throw FileError(label + ": values are nested more than " + std::to_string(maxDepth) + " deep");
    return true;
  };
  try {
    return nlohmann::json::parse(text, limitDepth);
  } catch (const nlohmann::json::exception& e) {
    // Parse errors, and numbers such as 1e400 that no double holds.
    throw FileError(label + ": not valid JSON: " + e.what());
  }
}

nlohmann::json readJson(const std::filesystem::path& path, const ReadOptions& options) {
  ReadOptions named = options;
  named.label = labelOf(path, options);
  return parseJson(readBytes(path, named), named);
}

}  // namespace ss::files
