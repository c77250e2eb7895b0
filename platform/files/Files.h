#pragma once
// Every read of the game's own files (scenes, templates, animation files, pictures,
// fonts, sounds, models, the splash video, the settings file) goes through here, on
// SDL_RWops. On the desktop a path is a file on disk; in an Android package SDL reads a
// relative path out of the APK's assets, so the same calls serve both.
//
// A failed read throws FileError, whose message always starts with the file as the caller
// names it: "<label>: <what> not found", "<label>: the <what> is bigger than N bytes",
// "<label>: cannot read the <what>", "<label>: not valid JSON: ...", "<label>: values are
// nested more than N deep".

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

struct SDL_RWops;

namespace ss::files {

/// A read that failed; what() names the file.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The largest model (OBJ) file the game reads; its own are a few tens of kilobytes.
inline constexpr std::size_t kMaxModelFileBytes = 64u << 20;

/// Bounds and names for one read. The defaults suit a data file of the game.
struct ReadOptions {
  /// How messages name the file (as the player or the data names it); the path when empty.
  std::string label;
  /// What the file is, for the messages ("scene file", "settings file").
  std::string kind = "file";
  /// A bigger file is refused without being read to its end.
  std::size_t maxBytes = 32u << 20;
  /// JSON values nested deeper are refused while parsing.
  int maxJsonDepth = 200;
};

/// An open file, read front to back or with seeks (for decoders that jump around).
/// The interface is all virtual, so a module loaded at run time can read through a
/// stream the program opened.
class Stream {
 public:
  enum class From { Start, Current, End };
  virtual ~Stream() = default;
  /// Reads up to `bytes` into `into`; 0 at the end of the file or on an error.
  virtual std::size_t read(void* into, std::size_t bytes) = 0;
  /// Moves the read position; returns the new one, or -1 when the file cannot seek there.
  virtual std::int64_t seek(std::int64_t offset, From from) = 0;
  /// The file's size in bytes, or -1 when unknown.
  virtual std::int64_t size() = 0;
  /// The file as the messages name it.
  virtual const std::string& label() const = 0;
};

/// Opens `path` for reading. Throws FileError when it cannot be opened.
std::unique_ptr<Stream> open(const std::filesystem::path& path, const ReadOptions& options = {});

/// Opens `path` as an SDL_RWops for the SDL libraries' *_RW loaders, which close it
/// themselves (pass freesrc = 1). Throws FileError when it cannot be opened.
SDL_RWops* openRw(const std::filesystem::path& path, const ReadOptions& options = {});

/// True when `path` can be opened for reading.
bool exists(const std::filesystem::path& path);

/// The whole file, at most options.maxBytes long.
std::string readBytes(const std::filesystem::path& path, const ReadOptions& options = {});

/// The whole file parsed as JSON, within the options' size and depth bounds.
nlohmann::json readJson(const std::filesystem::path& path, const ReadOptions& options = {});

/// Parses `text` with the same bounds and messages as readJson() (options.label names it).
nlohmann::json parseJson(const std::string& text, const ReadOptions& options);

}  // namespace ss::files
