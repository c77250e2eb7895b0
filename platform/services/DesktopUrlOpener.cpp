#include <spawn.h>
#include <sys/wait.h>

#include "platform/services/UrlOpener.h"

extern char** environ;

namespace ss {

bool DesktopUrlOpener::open(const std::string& url) {
  // Only web and store addresses go out; anything else (a file path, an option-looking text) is refused.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 && url.rfind("market://", 0) != 0) return false;
  // Reap openers started earlier that have finished, without waiting for any.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

}  // namespace ss
