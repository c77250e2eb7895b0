#include "platform/prefs/DamagedStoreFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace ss {
namespace {

// The log and its index move before the main file: while the marker is missing (a
// failure putting things back, say), a main file is never left without its log.
const char* const kMoveOrder[] = {"-wal", "-shm", ""};
constexpr SetAsideStep kStepAfter[] = {SetAsideStep::LogMoved, SetAsideStep::LogIndexMoved,
                                       SetAsideStep::MainFileMoved};

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.native() + suffix);
}

std::filesystem::path markerOf(const std::filesystem::path& file) { return withSuffix(file, ".setting-aside"); }

std::string utcStamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

bool present(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

bool anyExists(const std::filesystem::path& target) {
  for (const char* suffix : kMoveOrder)
    if (present(withSuffix(target, suffix))) return true;
  return false;
}

// Makes renames and new files in `folder` survive a power cut.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes the marker naming the set-aside name, whole or not at all (temporary file, sync, rename).
bool writeMarker(const std::filesystem::path& file, const std::string& targetName, std::string& error) {
  const auto marker = markerOf(file);
  const auto temporary = withSuffix(marker, ".tmp");
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + temporary.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  const bool written =
      ::write(fd, targetName.data(), targetName.size()) == static_cast<ssize_t>(targetName.size()) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  ::close(fd);
  std::error_code ec;
  if (written) std::filesystem::rename(temporary, marker, ec);
  if (!written || ec) {
    error = "cannot write " + marker.string() + ": " +
            (written ? ec.message() : std::generic_category().message(writeErrno));
    std::filesystem::remove(temporary, ec);
    return false;
  }
  syncFolder(file.parent_path());
  return true;
}

void removeMarker(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(markerOf(file), ignored);
  syncFolder(file.parent_path());
}

// Moves the files of `file` that are still in place to `target`, in kMoveOrder. A file
// already at the target (moved before a kill) is left there.
bool moveCompanions(const std::filesystem::path& file, const std::filesystem::path& target, SetAsideResult& result,
                    std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& done,
                    const std::function<void(SetAsideStep)>& afterStep) {
  for (std::size_t i = 0; i < std::size(kMoveOrder); ++i) {
    const auto from = withSuffix(file, kMoveOrder[i]);
    const auto to = withSuffix(target, kMoveOrder[i]);
    if (present(from)) {
      if (present(to)) {
        result.error = "cannot move " + from.string() + ": " + to.string() + " is in the way";
        return false;
      }
      std::error_code ec;
      std::filesystem::rename(from, to, ec);
      if (ec) {
        result.error = "cannot rename " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
      }
      done.emplace_back(from, to);
    }
    if (afterStep) afterStep(kStepAfter[i]);
  }
  syncFolder(file.parent_path());
  return true;
}

}  // namespace

SetAsideResult setAsideDamagedStoreFile(const std::filesystem::path& file, std::chrono::system_clock::time_point now,
                                        const std::function<void(SetAsideStep)>& afterStep) {
  SetAsideResult result;
  const std::string base = file.native() + ".damaged-" + utcStamp(now);
  std::filesystem::path target = base;
  for (int attempt = 2; anyExists(target); ++attempt) {
    if (attempt > 1000) {
      result.error = "no free name beside " + file.string();
      return result;
    }
    target = base + "-" + std::to_string(attempt);
  }

  if (!writeMarker(file, target.filename().string(), result.error)) return result;
  if (afterStep) afterStep(SetAsideStep::MarkerWritten);

  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> done;
  if (!moveCompanions(file, target, result, done, afterStep)) {
    // Put back what moved: a main file without its log beside it must not be opened fresh.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      std::error_code ignored;
      std::filesystem::rename(it->second, it->first, ignored);
    }
    removeMarker(file);
    return result;
  }
  removeMarker(file);
  if (afterStep) afterStep(SetAsideStep::Finished);
  result.moved = true;
  result.movedTo = target;
  return result;
}

SetAsideResult finishInterruptedSetAside(const std::filesystem::path& file) {
  SetAsideResult result;
  const auto marker = markerOf(file);
  std::error_code ignored;
  std::filesystem::remove(withSuffix(marker, ".tmp"), ignored);  // a marker never finished: nothing moved
  if (!present(marker)) return result;

  std::ifstream in(marker, std::ios::binary);
  std::string targetName((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string expectedStart = file.filename().string() + ".damaged-";
  // The marker only ever names a file beside the store; anything else is not followed.
  if (!targetName.starts_with(expectedStart) || targetName.size() > 255 ||
      targetName.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    result.error = "the set-aside marker " + marker.string() + " does not name a damaged-store file";
    return result;
  }
  const auto target = file.parent_path() / targetName;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> done;
  if (!moveCompanions(file, target, result, done, {})) return result;
  removeMarker(file);
  result.moved = true;
  result.movedTo = target;
  return result;
}

bool hasOrphanLog(const std::filesystem::path& file) {
  std::error_code ec;
  const auto mainSize = std::filesystem::file_size(file, ec);
  if (!ec && mainSize > 0) return false;
  if (ec && present(file)) return false;  // there, but not a plain file: opening will say why
  const auto logSize = std::filesystem::file_size(withSuffix(file, "-wal"), ec);
  return !ec && logSize > 0;
}

}  // namespace ss
