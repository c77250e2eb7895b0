#pragma once
// Finding and opening one of the program's own run-time modules (a shared object the
// program loads when it first needs it, so that the libraries behind it stay out of the
// start): the video decoder, the sound mixer and the web client each live in one.
//
// Where a module is looked for, in order: the file named by its environment variable,
// beside the program, the installed place (<prefix>/<libdir>/steelshift next to
// <prefix>/bin), then the build tree the program was built in.

#include <string>

namespace ss::files {

struct ModuleSearch {
  /// The module's file name, e.g. "libss_audio_mixer.so".
  std::string fileName;
  /// An environment variable that names the module's file, looked at first (ignored when empty).
  std::string environmentVariable;
  /// The installed folder relative to the prefix, e.g. "lib/steelshift".
  std::string installDir;
  /// The module's path in the build tree.
  std::string buildPath;
};

/// Opens the module (dlopen, its own symbols kept to itself) and returns its entry point
/// `symbol`, or null with `error` set to one line: where it looked, or why loading failed.
/// The module stays loaded for the rest of the run. Safe from any thread.
void* openModuleEntry(const ModuleSearch& search, const char* symbol, std::string& error);

}  // namespace ss::files
