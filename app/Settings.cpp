#include "app/Settings.h"

#include <functional>
#include <map>

#include <toml++/toml.h>

namespace app {

namespace {

using Reader = std::function<void(const toml::node&, const std::string& key)>;

template <class T>
Reader readInto(T& target, const std::string& file) {
  return [&target, file](const toml::node& node, const std::string& key) {
    if constexpr (std::is_same_v<T, bool>) {
      auto v = node.value_exact<bool>();
      if (!v) throw SettingsError(file + ": " + key + ": expected true or false");
      target = *v;
    } else if constexpr (std::is_same_v<T, std::string>) {
      auto v = node.value_exact<std::string>();
      if (!v) throw SettingsError(file + ": " + key + ": expected a text in quotes");
      target = *v;
    } else if constexpr (std::is_same_v<T, int>) {
      auto v = node.value_exact<int64_t>();
      if (!v) throw SettingsError(file + ": " + key + ": expected a whole number");
      target = static_cast<int>(*v);
    } else {
      auto v = node.value<double>();  // integers are accepted where a number is wanted
      if (!v) throw SettingsError(file + ": " + key + ": expected a number");
      target = static_cast<T>(*v);
    }
  };
}

}  // namespace

void loadSettingsFile(const std::filesystem::path& path, Settings& s) {
  const std::string file = path.string();
  toml::table root;
  try {
    root = toml::parse_file(file);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    throw SettingsError(file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " +
                        std::string(e.description()));
  }
  const std::map<std::string, Reader> readers = {
      {"window.width", readInto(s.windowWidth, file)},
      {"window.height", readInto(s.windowHeight, file)},
      {"window.fullscreen", readInto(s.fullscreen, file)},
      {"audio.master_volume", readInto(s.masterVolume, file)},
      {"ads.rewarded_video_available", readInto(s.rewardedVideoAvailable, file)},
      {"ads.rewarded_video_seconds", readInto(s.rewardedVideoSeconds, file)},
      {"ads.interstitial_close_after_seconds", readInto(s.interstitialCloseAfterSeconds, file)},
      {"links.promo_feed_url", readInto(s.promoFeedUrl, file)},
      {"links.exit_feed_url", readInto(s.exitFeedUrl, file)},
      {"links.store_page_url", readInto(s.storePageUrl, file)},
      {"links.developer_page_url", readInto(s.developerPageUrl, file)},
      {"links.privacy_page_url", readInto(s.privacyPageUrl, file)},
      {"links.social_page_url", readInto(s.socialPageUrl, file)},
      {"links.video_channel_url", readInto(s.videoChannelUrl, file)},
      {"push.app_id", readInto(s.pushAppId, file)},
      {"splash.video", readInto(s.splashVideo, file)},
      {"desktop.opener", readInto(s.opener, file)},
  };
  for (const auto& [table, node] : root) {
    const std::string tableName(table.str());
    const toml::table* t = node.as_table();
    if (!t) throw SettingsError(file + ": " + tableName + ": expected a [" + tableName + "] table");
    for (const auto& [key, value] : *t) {
      const std::string full = tableName + "." + std::string(key.str());
      auto it = readers.find(full);
      if (it == readers.end()) throw SettingsError(file + ": " + full + ": unknown setting");
      it->second(value, full);
    }
  }
  if (s.windowWidth < 160 || s.windowHeight < 120 || s.windowWidth > 16384 || s.windowHeight > 16384)
    throw SettingsError(file + ": window.width/window.height: the window must be between 160x120 and 16384x16384");
  if (s.masterVolume < 0.0f || s.masterVolume > 1.0f)
    throw SettingsError(file + ": audio.master_volume: expected a number from 0 to 1");
  if (s.rewardedVideoSeconds < 0.0f || s.interstitialCloseAfterSeconds < 0.0f)
    throw SettingsError(file + ": ads: durations cannot be negative");
  if (s.opener.empty()) throw SettingsError(file + ": desktop.opener: expected the name or path of a program");
}

}  // namespace app
