/*
 * Turns a module description into an ordered list of candidate paths, opens the first one that
 * exists and looks up a single symbol in it. Paths that do not exist are gathered for the error
 * text. A file that exists but fails to load, or lacks the symbol, ends the search at once, so a
 * later candidate does not stand in for it.
 */
#include "platform/files/Module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ss::files {
namespace {

std::filesystem::path programFolder() {
  std::error_code ec;
  // The link names the running binary, so the result does not depend on the working directory. An
  // empty path on failure makes candidates() skip both places derived from it.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::vector<std::filesystem::path> candidates(const ModuleSearch& search) {
  std::vector<std::filesystem::path> out;
  if (!search.environmentVariable.empty())
    if (const char* env = std::getenv(search.environmentVariable.c_str()); env && *env) out.emplace_back(env);
  const auto here = programFolder();
  if (!here.empty()) {
    out.push_back(here / search.fileName);
    out.push_back(here.parent_path() / search.installDir / search.fileName);
  }
  if (!search.buildPath.empty()) out.emplace_back(search.buildPath);
  return out;
}

}  // namespace

void* openModuleEntry(const ModuleSearch& search, const char* symbol, std::string& error) {
  std::string tried;
  for (const auto& path : candidates(search)) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      tried += (tried.empty() ? "" : ", ") + path.string();
      continue;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = "cannot load " + path.string() + ": " + (why ? why : "unknown error");
      return nullptr;
    }
    // Never closed: what the module made may be alive until the program ends.
    void* entry = dlsym(handle, symbol);
    if (!entry) error = path.string() + " has no entry point " + symbol;
    return entry;
  }
  error = "no " + search.fileName + " (looked for " + tried + ")";
  return nullptr;
}

}  // namespace ss::files
