// The settings file: any bytes are read, or refused with a SettingsError.

#include "app/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

// Writes the fuzzer's bytes to a scratch file and loads it into fresh settings; a load that does
// not throw SettingsError must leave width, volume and promo address within the limits checked
// here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = ss::fuzz::scratchFolder() / "settings.toml";
  ss::fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  app::Settings settings;
  try {
    app::loadSettingsFile(file, settings);
  } catch (const app::SettingsError&) {
    // Refusal is a valid outcome, so it skips the checks.
    return 0;
  }
  ss::fuzz::require(settings.windowWidth >= 160 && settings.windowWidth <= 16384, "window width in range");
  ss::fuzz::require(settings.masterVolume >= 0.0f && settings.masterVolume <= 1.0f, "volume in range");
  ss::fuzz::require(settings.promoFeedUrl.find('\0') == std::string::npos, "no NUL in an address");
  return 0;
}
