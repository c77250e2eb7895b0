#pragma once
// The game's own addresses the menus open and the splash video they play. Their values are
// settings of the program (links.* and splash.video), handed to the game as the
// world service `world.service<ss::GameLinks>()`; without the service the
// defaults below apply and the empty addresses open nothing.

#include <string>

namespace ss {

struct GameLinks {
  /// The game's own page in the store.
  std::string storePageUrl;
  /// The maker's developer page in the store.
  std::string developerPageUrl;
  /// The maker's privacy policy page.
  std::string privacyPageUrl;
  /// The maker's social-network page.
  std::string socialPageUrl;
  /// The maker's video channel.
  std::string videoChannelUrl;
  /// File of the splash video, relative to assets/video.
  std::string splashVideo = "BRM.mp4";
};

}  // namespace ss
