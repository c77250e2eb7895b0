#include "app/Settings.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

#include <toml++/toml.h>

#include "platform/files/Files.h"

namespace app {

namespace {

// A settings file is a few lines written by hand; anything far bigger is not one. The
// bounds hold before toml++ sees the text (it recurses on nesting and dotted keys).
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxLineBytes = 4096;
constexpr int kMaxNesting = 16;      // arrays and inline tables inside each other
constexpr int kMaxDottedParts = 16;  // parts of one dotted key or table header

using Reader = std::function<void(const toml::node&, const std::string& key)>;

[[noreturn]] void fail(const std::string& file, const std::string& key, const std::string& what) {
  throw SettingsError(file + ": " + key + ": " + what);
}

Reader readBool(bool& target, const std::string& file) {
  return [&target, file](const toml::node& node, const std::string& key) {
    auto v = node.value_exact<bool>();
    if (!v) fail(file, key, "expected true or false");
    target = *v;
  };
}

// Texts end up in addresses, identifiers and file names: control characters (a NUL above
// all, which cuts the text short for C code) have no place in any of them.
Reader readText(std::string& target, const std::string& file) {
  return [&target, file](const toml::node& node, const std::string& key) {
    auto v = node.value_exact<std::string>();
    if (!v) fail(file, key, "expected a text in quotes");
    for (const unsigned char c : *v)
      if (c < 0x20 || c == 0x7f) fail(file, key, "the text holds a control character");
    target = *v;
  };
}

Reader readWhole(int& target, int min, int max, const std::string& file) {
  return [&target, min, max, file](const toml::node& node, const std::string& key) {
    auto v = node.value_exact<int64_t>();
    if (!v) fail(file, key, "expected a whole number");
    // Checked before the cast: 4294967456 must not become 160.
    if (*v < min || *v > max)
      fail(file, key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    target = static_cast<int>(*v);
  };
}

Reader readNumber(float& target, double min, double max, const std::string& file) {
  return [&target, min, max, file](const toml::node& node, const std::string& key) {
    auto v = node.value<double>();  // integers are accepted where a number is wanted
    if (!v) fail(file, key, "expected a number");
    if (!std::isfinite(*v) || *v < min || *v > max) {
      char range[64];
      std::snprintf(range, sizeof range, "from %g to %g", min, max);
      fail(file, key, std::string("expected a number ") + range);
    }
    target = static_cast<float>(*v);
  };
}

std::string readWholeFile(const std::filesystem::path& path, const std::string& file) {
  try {
    return ss::files::readBytes(path, {.label = file, .kind = "settings file", .maxBytes = kMaxFileBytes});
  } catch (const ss::files::FileError& e) {
    throw SettingsError(e.what());
  }
}

// Walks the text as TOML's lexer would (strings, comments) and refuses long lines, deep
// nesting and long dotted keys before the parser meets them.
void checkShape(const std::string& text, const std::string& file) {
  enum class In { Code, Basic, Literal, MultiBasic, MultiLiteral, Comment };
  In in = In::Code;
  int line = 1;
  std::size_t lineStart = 0;
  int nesting = 0;
  int dots = 0;  // dots outside strings on this line
  auto where = [&] { return file + ":" + std::to_string(line) + ": "; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
      dots = 0;
      if (in == In::Comment) in = In::Code;
      if (in == In::Basic || in == In::Literal) in = In::Code;  // the parser reports the open string
      continue;
    }
    if (i - lineStart >= kMaxLineBytes)
      throw SettingsError(where() + "the line is longer than " + std::to_string(kMaxLineBytes) + " characters");
    const bool tripleQuote = text.compare(i, 3, "\"\"\"") == 0;
    const bool tripleApostrophe = text.compare(i, 3, "'''") == 0;
    switch (in) {
      case In::Code:
        if (c == '#') {
          in = In::Comment;
        } else if (tripleQuote) {
          in = In::MultiBasic;
          i += 2;
        } else if (tripleApostrophe) {
          in = In::MultiLiteral;
          i += 2;
        } else if (c == '"') {
          in = In::Basic;
        } else if (c == '\'') {
          in = In::Literal;
        } else if (c == '[' || c == '{') {
          if (++nesting > kMaxNesting)
            throw SettingsError(where() + "values are nested more than " + std::to_string(kMaxNesting) + " deep");
        } else if (c == ']' || c == '}') {
          nesting = std::max(0, nesting - 1);
        } else if (c == '.' && ++dots >= kMaxDottedParts) {
          // Dots in numbers count too; no line of a settings file has this many.
          throw SettingsError(where() + "a key has more than " + std::to_string(kMaxDottedParts) + " dotted parts");
        }
        break;
      case In::Basic:
      case In::MultiBasic:
        if (c == '\\') {
          ++i;
          if (i < text.size() && text[i] == '\n') --i;  // a line-ending backslash: let the newline count
        } else if (in == In::Basic && c == '"') {
          in = In::Code;
        } else if (in == In::MultiBasic && tripleQuote) {
          in = In::Code;
          i += 2;
        }
        break;
      case In::Literal:
        if (c == '\'') in = In::Code;
        break;
      case In::MultiLiteral:
        if (tripleApostrophe) {
          in = In::Code;
          i += 2;
        }
        break;
      case In::Comment:
        break;
    }
  }
}

}  // namespace

void loadSettingsFile(const std::filesystem::path& path, Settings& s) {
  const std::string file = path.string();
  const std::string text = readWholeFile(path, file);
  checkShape(text, file);
  toml::table root;
  try {
    root = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    throw SettingsError(file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " +
                        std::string(e.description()));
  }
  constexpr double kLongest = 3600.0;  // seconds; an hour-long ad is a mistake
  const std::map<std::string, Reader> readers = {
      {"window.width", readWhole(s.windowWidth, 160, 16384, file)},
      {"window.height", readWhole(s.windowHeight, 120, 16384, file)},
      {"window.fullscreen", readBool(s.fullscreen, file)},
      {"window.pause_on_focus_loss", readBool(s.pauseOnFocusLoss, file)},
      {"render.grey_box", readBool(s.greyBox, file)},
      {"audio.master_volume", readNumber(s.masterVolume, 0.0, 1.0, file)},
      {"ads.rewarded_video_available", readBool(s.rewardedVideoAvailable, file)},
      {"ads.rewarded_video_seconds", readNumber(s.rewardedVideoSeconds, 0.0, kLongest, file)},
      {"ads.interstitial_close_after_seconds", readNumber(s.interstitialCloseAfterSeconds, 0.0, kLongest, file)},
      {"ads.interstitial_interval_seconds", readNumber(s.interstitialIntervalSeconds, 0.0, kLongest, file)},
      {"links.promo_feed_url", readText(s.promoFeedUrl, file)},
      {"links.exit_feed_url", readText(s.exitFeedUrl, file)},
      {"links.store_page_url", readText(s.storePageUrl, file)},
      {"links.developer_page_url", readText(s.developerPageUrl, file)},
      {"links.privacy_page_url", readText(s.privacyPageUrl, file)},
      {"links.social_page_url", readText(s.socialPageUrl, file)},
      {"links.video_channel_url", readText(s.videoChannelUrl, file)},
      {"push.app_id", readText(s.pushAppId, file)},
      {"splash.video", readText(s.splashVideo, file)},
      {"desktop.opener", readText(s.opener, file)},
  };
  for (const auto& [table, node] : root) {
    const std::string tableName(table.str());
    const toml::table* t = node.as_table();
    if (!t) fail(file, tableName, "expected a [" + tableName + "] table");
    for (const auto& [key, value] : *t) {
      const std::string full = tableName + "." + std::string(key.str());
      auto it = readers.find(full);
      if (it == readers.end()) fail(file, full, "unknown setting");
      it->second(value, full);
    }
  }
  if (s.opener.empty()) throw SettingsError(file + ": desktop.opener: expected the name or path of a program");
}

}  // namespace app
