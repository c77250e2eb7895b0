/*
 * Opens addresses and files by starting a helper program and watching how it ends. start() puts
 * each child process in pending_; poll(), called regularly, decides the outcome and runs the
 * handler. A child that outlasts the settle time counts as success and moves to running_, where it
 * is only waited for so that it does not stay behind as a zombie.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/services/UrlOpener.h"

extern char** environ;

namespace ss {

namespace {

// The scheme must stand at the very start and in lower case.
bool webOrStoreAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("market://", 0) == 0;
}

std::string exitText(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(std::string program, std::function<void(const std::string&)> warn,
                                   float settleSeconds)
    : program_(std::move(program)), warn_(std::move(warn)), settleSeconds_(settleSeconds) {}

// True means only that the program was started; a later failure reaches the caller solely as a
// warning from poll().
bool DesktopUrlOpener::open(const std::string& url) {
  // Only web and store addresses go out; anything else (a file path, an option-looking text) is refused.
  if (!webOrStoreAddress(url)) {
    if (warn_) warn_("not opened: \"" + url + "\" is not a web or store address");
    return false;
  }
  return start(url, nullptr);
}

void DesktopUrlOpener::openReporting(const std::string& url, std::function<void(bool)> done) {
  if (!webOrStoreAddress(url)) {
    if (warn_) warn_("not opened: \"" + url + "\" is not a web or store address");
    if (done) done(false);
    return;
  }
  start(url, std::move(done));
}

void DesktopUrlOpener::openFileReporting(const std::filesystem::path& file, std::function<void(bool)> done) {
  // An absolute path starts with '/', so the opener cannot take it for an option.
  if (!file.is_absolute()) {
    if (warn_) warn_("not opened: \"" + file.string() + "\" is not an absolute path");
    if (done) done(false);
    return;
  }
  start(file.string(), std::move(done));
}

// Starts the program without a shell, so the target arrives as one argument whatever characters it
// holds. If the start fails, `done` is called with false before this returns.
bool DesktopUrlOpener::start(const std::string& target, std::function<void(bool)> done) {
  // argv needs writable character pointers, hence the copies.
  std::string program = program_;
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The error comes back as the return value, not through errno. The program is looked up on PATH.
  const int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    if (warn_)
      warn_("cannot open \"" + target + "\": " + program_ + " could not be started (" + std::strerror(error) + ")");
    if (done) done(false);
    return false;
  }
  pending_.push_back(Pending{pid, target, std::move(done), std::chrono::steady_clock::now(), false, 0});
  return true;
}

void DesktopUrlOpener::report(Pending& p, bool handedOver, const std::string& why) {
  if (!handedOver && warn_) warn_("cannot open \"" + p.target + "\": " + program_ + " " + why);
  if (p.done) p.done(handedOver);
}

void DesktopUrlOpener::poll() {
  // WNOHANG gives 0 while the child still runs. Any other answer, its end or an error, takes it
  // off the list.
  for (auto it = running_.begin(); it != running_.end();)
    it = waitpid(*it, nullptr, WNOHANG) != 0 ? running_.erase(it) : it + 1;
  const auto now = std::chrono::steady_clock::now();
  // Handlers may start new openers, so the finished ones are taken out before they run.
  std::vector<Pending> finished;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->exited) {
      int status = 0;
      const pid_t r = waitpid(it->pid, &status, WNOHANG);
      // ECHILD means the child's exit was already collected elsewhere and its status is lost; it
      // is then taken as 0, a success.
      if (r == it->pid || (r < 0 && errno == ECHILD)) {
        it->exited = true;
        it->status = r == it->pid ? status : 0;
      }
    }
    // Some openers stay alive as long as the application they started. With a settle time of 2
    // seconds, one still running after 2 is reported as handed over, while one that exits with
    // status 3 after 0.5 is reported as failed.
    const bool settled = std::chrono::duration<float>(now - it->started).count() >= settleSeconds_;
    if (it->exited || settled) {
      if (!it->exited) running_.push_back(it->pid);
      finished.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : finished) {
    if (!p.exited)
      report(p, true, "");
    else
      report(p, WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0, exitText(p.status));
  }
}

// Blocks until every pending child has ended, but calls no handlers: the stored status is reported
// by the next poll(). Children already moved to running_ are not waited for.
void DesktopUrlOpener::waitForOpeners() {
  for (Pending& p : pending_) {
    if (p.exited) continue;
    int status = 0;
    const pid_t r = waitpid(p.pid, &status, 0);
    p.exited = true;
    p.status = r == p.pid ? status : 0;
  }
}

}  // namespace ss
