#pragma once
// Sends the preference store's lines to the engine log at their severity, so a player
// sees the warnings (progress set aside, or not being saved) without --verbose.

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace ss {

inline PreferenceStore::Logger storeLogTo(Log& log) {
  return [&log](PreferenceStore::Severity severity, const std::string& line) {
    log.write(severity == PreferenceStore::Severity::Warning ? LogLevel::Warning : LogLevel::Info, line);
  };
}

}  // namespace ss
