#include "platform/prefs/DamagedStoreFile.h"

#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

namespace ss {
namespace {

const char* const kCompanionSuffixes[] = {"-wal", "-shm"};

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.native() + suffix);
}

std::string utcStamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

bool anyExists(const std::filesystem::path& target) {
  std::error_code ignored;
  if (std::filesystem::symlink_status(target, ignored).type() != std::filesystem::file_type::not_found) return true;
  for (const char* suffix : kCompanionSuffixes) {
    if (std::filesystem::symlink_status(withSuffix(target, suffix), ignored).type() !=
        std::filesystem::file_type::not_found) {
      return true;
    }
  }
  return false;
}

}  // namespace

SetAsideResult setAsideDamagedStoreFile(const std::filesystem::path& file,
                                        std::chrono::system_clock::time_point now) {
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

  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> done;
  auto moveOne = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) {
      result.error = "cannot rename " + from.string() + " to " + to.string() + ": " + ec.message();
      return false;
    }
    done.emplace_back(from, to);
    return true;
  };

  bool ok = moveOne(file, target);
  for (const char* suffix : kCompanionSuffixes) {
    if (!ok) break;
    const auto companion = withSuffix(file, suffix);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ec))) continue;
    ok = moveOne(companion, withSuffix(target, suffix));
  }
  if (!ok) {
    // Put back what moved: a main file without its log beside it must not be opened fresh.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      std::error_code ignored;
      std::filesystem::rename(it->second, it->first, ignored);
    }
    return result;
  }
  result.moved = true;
  result.movedTo = target;
  return result;
}

}  // namespace ss
