#pragma once
// The game's settings: built-in defaults, overridden by a TOML settings file
// (--settings FILE, else <data dir>/settings.toml when present) and then by the
// command line. Addresses, identifiers and the splash video live here, never in
// game code.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace app {

struct Settings {
  // [window]
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  /// Losing the window's focus pauses a level (the game is told of focus changes).
  bool pauseOnFocusLoss = true;
  /// Shrink the window to the display's usable area when it would not fit. Set by the
  /// program for a size that comes from the settings or from the last run (a window
  /// remembered on a larger monitor), never for an explicit --window.
  bool fitWindowToDisplay = false;
  // [render]
  /// Every model drawn as the plain grey box around it (the look before the models).
  bool greyBox = false;
  // [audio]
  float masterVolume = 1.0f;
  // [ads] (the desktop house ads)
  bool rewardedVideoAvailable = true;
  float rewardedVideoSeconds = 3.0f;
  float interstitialCloseAfterSeconds = 2.0f;
  /// Frequency cap: at most one interstitial per this many seconds (0: no cap).
  float interstitialIntervalSeconds = 90.0f;
  // [links]
  // The promotion feeds: the game's own by default ("asset:<path>" under assets/);
  // a production build points them at the studio's web space (HTTP or HTTPS), and
  // the game's own feeds still show until a download has brought all its pictures.
  std::string promoFeedUrl = "asset:promo/feed.json";
  std::string exitFeedUrl = "asset:promo/exit_feed.json";
  std::string storePageUrl = "https://play.google.com/store/apps/details?id=com.steelshift.game";
  std::string developerPageUrl = "https://play.google.com/store/apps/developer?id=Steelshift+Studio";
  std::string privacyPageUrl = "https://steelshift.example/privacy";
  std::string socialPageUrl = "https://www.facebook.com/steelshiftgame";
  std::string videoChannelUrl = "https://www.youtube.com/@steelshiftgame";
  // [push]
  std::string pushAppId = "00000000-0000-0000-0000-000000000000";
  // [splash]
  std::string splashVideo = "BRM.mp4";
  // [desktop]
  /// The program that hands addresses and files to the desktop (looked up on PATH).
  std::string opener = "xdg-open";
};

/// A settings file that cannot be used; the message names the file and the key.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads `file` over `settings`. Unknown tables or keys, values of the wrong kind or out
/// of range (nan and inf included), and texts holding control characters are errors
/// naming the file and the key. A file over 64 KiB, a line over 4096 characters, values
/// nested more than 16 deep or a key of more than 16 dotted parts are refused, naming the
/// file and the line, before the TOML parser reads anything.
void loadSettingsFile(const std::filesystem::path& file, Settings& settings);

}  // namespace app
