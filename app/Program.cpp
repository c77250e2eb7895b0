#include "app/Program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/Registration.h"
#include "app/RenderSetup.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/state/Levels.h"
#include "platform/core/SceneError.h"
#include "platform/scene/SceneFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/StoreLog.h"
#include "platform/web/CurlWebClient.h"
#include "platform/services/GameLinks.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/LocalClock.h"
#include "platform/services/LogFileAnalytics.h"
#include "platform/services/PromoSettings.h"
#include "platform/services/PushService.h"
#include "platform/services/SocialNetwork.h"
#include "platform/services/UrlOpener.h"

namespace app {

std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/steelshift";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/steelshift";
  return ".steelshift";
}

Program::Program(Options options, Settings settings) : options_(std::move(options)), settings_(std::move(settings)) {
  const std::string dataDir = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
  world_ = std::make_unique<ss::World>(STEELSHIFT_ASSET_DIR, dataDir);
  // The game writes plain diagnostic lines every frame; a player's terminal gets the problems.
  if (!options_.verbose) world_->log().setEchoLevel(ss::LogLevel::Warning);
  registerAllTypes(world_->registry());
  setUpServices();
  setUpSystems();
}

Program::~Program() { world_.reset(); }

void Program::setUpServices() {
  ss::World& w = *world_;
  ss::Log& log = w.log();
  w.ownService(ss::PreferenceStore::open(w.dataDir() / "progress.db", ss::storeLogTo(log)));
  w.ownService<ss::Analytics>(std::make_unique<ss::LogFileAnalytics>(
      w.dataDir() / "analytics.log", [&log](const std::string& l) { log.warning(l); }));
  auto ads = std::make_unique<ss::HouseAdMediation>(ss::HouseAdMediation::Settings{
      settings_.rewardedVideoAvailable, settings_.rewardedVideoSeconds, settings_.interstitialCloseAfterSeconds});
  ss::HouseAdMediation* house = ads.get();
  w.ownService<ss::AdMediation>(std::move(ads));
  w.setService<ss::HouseAdMediation>(house);
  auto opener = std::make_unique<ss::DesktopUrlOpener>();
  ss::UrlOpener& urlOpener = *opener;
  w.ownService<ss::UrlOpener>(std::move(opener));
  w.ownService<ss::SocialNetwork>(std::make_unique<ss::DesktopSocialNetwork>(urlOpener));
  w.ownService<ss::PushService>(std::make_unique<ss::LogFilePushService>(w.dataDir() / "push.log"));
  w.ownService<ss::web::WebClient>(std::make_unique<ss::web::CurlWebClient>());
  w.ownService(std::make_unique<ss::PromoSettings>(
      ss::PromoSettings{settings_.promoFeedUrl, settings_.exitFeedUrl, settings_.pushAppId}));
  w.ownService<ss::LocalClock>(std::make_unique<ss::SystemLocalClock>());
  w.ownService(std::make_unique<ss::GameLinks>(ss::GameLinks{settings_.storePageUrl, settings_.developerPageUrl,
                                                               settings_.privacyPageUrl, settings_.socialPageUrl,
                                                               settings_.videoChannelUrl, settings_.splashVideo}));
}

void Program::setUpSystems() { addSystems(*world_, options_, settings_); }

bool Program::loadFirstScene() {
  auto& scenes = world_->scenes();
  try {
    scenes.loadBuildList();
    if (options_.level) {
      // Playing a level straight from the command line: as if it was chosen on the selection screens.
      LevelSelection::LevelSelect = *options_.level;
      if (*options_.level >= 1) MissionSelection::MissionSelect = levels::missionOf(*options_.level);
    }
    const std::string& s = options_.scene;
    if (s.empty()) {
      scenes.loadNow(0);
    } else if (s.find_first_not_of("0123456789") == std::string::npos) {
      scenes.loadNow(std::stoi(s));
    } else if (s.size() > 5 && s.substr(s.size() - 5) == ".json") {
      scenes.loadFromJson(ss::readSceneFile(s, s, "scene file"), std::filesystem::path(s).stem().string(), s);
    } else {
      scenes.loadNow(s);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "steelshift: cannot start: %s\n", e.what());
    return false;
  }
  return true;
}

int Program::run() {
  if (!loadFirstScene()) return 1;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const int frames = options_.frames.value_or(-1);
  for (int frame = 0; frames < 0 || frame < frames; ++frame) {
    float dt;
    if (options_.fixedDt) {
      dt = *options_.fixedDt;
    } else {
      const auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    if (frames > 0) screenshotBeforeFrame(*world_, options_.screenshot, options_.screenshotScale, frame, frames);
    world_->step(dt);
    if (world_->quitRequested()) break;
  }
  return screenshotSucceeded(*world_, options_.screenshot) ? 0 : 1;
}

}  // namespace app
