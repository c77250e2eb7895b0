#include "app/Program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>

#include "app/Autopilot.h"
#include "app/DesktopWindow.h"
#include "app/InputScript.h"
#include "app/Paths.h"
#include "app/Registration.h"
#include "app/RenderSetup.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MissionSelection.h"
#include "game/menus/SoundToggle.h"
#include "game/state/Levels.h"
#include "platform/core/SceneError.h"
#include "platform/core/ProcessTime.h"
#include "platform/core/SceneFile.h"
#include "platform/audio/DeferredAudio.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/PicturesAhead.h"
#include "platform/render/RenderSystem.h"
#include "platform/prefs/StoreLog.h"
#include "platform/web/DeferredWebClient.h"
#include "platform/services/DesktopShareBridge.h"
#include "game/state/GameLinks.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/LocalClock.h"
#include "platform/services/LogFileAnalytics.h"
#include "platform/services/PromoSettings.h"
#include "platform/services/PushService.h"
#include "platform/services/SocialNetwork.h"
#include "platform/services/UrlOpener.h"
#include "platform/core/SceneManager.h"
#include "platform/files/MediaLibraries.h"
#include "platform/video/VideoScreen.h"

namespace app {

Program::Program(Options options, Settings settings) : options_(std::move(options)), settings_(std::move(settings)) {
  const std::string dataDir = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
  world_ = std::make_unique<ss::World>(assetDir(), dataDir);
  // The game writes plain diagnostic lines every frame; a player's terminal gets the problems.
  if (!options_.verbose) world_->log().setEchoLevel(ss::LogLevel::Warning);
  world_->log().info("assets from " + world_->assetDir().string());
  registerAllTypes(world_->registry());
  // The progress store opens on a worker while the window and the GL context are made: on a
  // first launch SQLite creates the file and syncs it to disk, which the window need not wait
  // for. Nothing reads the store before the first scene loads.
  auto lines = std::make_shared<HeldStoreLines>(world_->log());
  auto store = std::async(std::launch::async, [file = world_->dataDir() / "progress.db", lines] {
    return ss::PreferenceStore::open(file, [lines](ss::PreferenceStore::Severity severity, const std::string& line) {
      lines->write(severity, line);
    });
  });
  readFirstSceneAhead();
  setUpServices();
  setUpPlayers();
  setUpSystems();
  if (ss::RenderSystem* render = ss::RenderSystem::of(*world_))
    if (auto* gl = dynamic_cast<ss::render::GlRenderer*>(&render->renderer())) gl->usePicturesAhead(pictures_);
  world_->ownService(store.get());
  lines->release();
}

void Program::HeldStoreLines::write(ss::PreferenceStore::Severity severity, const std::string& line) {
  std::lock_guard lock(mutex_);
  if (released_)
    ss::storeLogTo(log_)(severity, line);
  else
    held_.emplace_back(severity, line);
}

void Program::HeldStoreLines::release() {
  std::lock_guard lock(mutex_);
  released_ = true;
  for (const auto& [severity, line] : held_) ss::storeLogTo(log_)(severity, line);
  held_.clear();
}

Program::~Program() {
  if (auto* audio = dynamic_cast<ss::audio::DeferredAudio*>(world_->service<ss::audio::AudioSystem>()))
    audio->waitForWorker();
  autopilot_.reset();
  script_.reset();
  world_.reset();
}

void Program::setUpPlayers() {
  if (!options_.inputScript.empty()) {
    try {
      InputScript script = InputScript::load(options_.inputScript);
      options_.scriptTakesShots = script.takesShots();
      script_ = std::make_unique<InputScriptPlayer>(*world_, std::move(script));
    } catch (const InputScriptError& e) {
      startError_ = std::string("bad input script: ") + e.what();
    }
  }
  if (options_.autopilot) {
    AutopilotOptions a;
    a.seed = options_.seed;
    if (!options_.autopilotLevels.empty()) parseLevelRange(options_.autopilotLevels, a.firstLevel, a.lastLevel);
    autopilot_ = std::make_unique<Autopilot>(*world_, a);
  }
}

void Program::settleWorkers() {
  world_->scenes().waitForBackgroundReads();
  if (auto* video = world_->findObjectOfType<ss::VideoScreen>()) video->waitForDecoder();
  // A run stepping a fixed clock hears what it asks for from its first frame on.
  if (auto* audio = dynamic_cast<ss::audio::DeferredAudio*>(world_->service<ss::audio::AudioSystem>()))
    audio->waitUntilReady();
}

void Program::setUpServices() {
  ss::World& w = *world_;
  ss::Log& log = w.log();
  w.ownService<ss::Analytics>(std::make_unique<ss::LogFileAnalytics>(w.dataDir() / "analytics.log",
                                                                     [&log](const std::string& l) { log.warning(l); }));
  auto ads = std::make_unique<ss::HouseAdMediation>(
      ss::HouseAdMediation::Settings{settings_.rewardedVideoAvailable, settings_.rewardedVideoSeconds,
                                     settings_.interstitialCloseAfterSeconds, settings_.interstitialIntervalSeconds});
  ss::HouseAdMediation* house = ads.get();
  w.ownService<ss::AdMediation>(std::move(ads));
  w.setService<ss::HouseAdMediation>(house);
  auto opener =
      std::make_unique<ss::DesktopUrlOpener>(settings_.opener, [&log](const std::string& l) { log.warning(l); });
  ss::DesktopUrlOpener& urlOpener = *opener;
  w.ownService<ss::UrlOpener>(std::move(opener));
  w.setService<ss::DesktopUrlOpener>(&urlOpener);
  auto share = std::make_unique<ss::DesktopShareBridge>(urlOpener, desktopShareHooks(w));
  ss::DesktopShareBridge* shareBridge = share.get();
  w.setService<ss::DesktopShareBridge>(shareBridge);
  w.ownService<ss::ShareBridge>(std::move(share));
  auto social = std::make_unique<ss::DesktopSocialNetwork>(urlOpener);
  social->onPageNotOpened([shareBridge](const std::string& page) { shareBridge->sharePageNotOpened(page); });
  w.ownService<ss::SocialNetwork>(std::move(social));
  w.ownService<ss::PushService>(std::make_unique<ss::LogFilePushService>(w.dataDir() / "push.log"));
  // libcurl is loaded by the worker of the first download, not by the start.
  w.ownService<ss::web::WebClient>(std::make_unique<ss::web::DeferredWebClient>(
      [](std::string& error) { return ss::web::openCurlModule({}, ss::web::kDefaultParallelDownloads, error); },
      [&log](const std::string& l) { log.warning(l); }));
  w.ownService(std::make_unique<ss::PromoSettings>(
      ss::PromoSettings{settings_.promoFeedUrl, settings_.exitFeedUrl, settings_.pushAppId}));
  w.ownService<ss::LocalClock>(std::make_unique<ss::SystemLocalClock>());
  w.ownService(std::make_unique<ss::GameLinks>(ss::GameLinks{settings_.storePageUrl, settings_.developerPageUrl,
                                                             settings_.privacyPageUrl, settings_.socialPageUrl,
                                                             settings_.videoChannelUrl, settings_.splashVideo}));
}

void Program::setUpSystems() {
  addSystems(*world_, options_, settings_);
  ss::RenderSystem* render = ss::RenderSystem::of(*world_);
  if (render) render->setGreyBox(options_.greyBox || settings_.greyBox);
  // Only a person's window is remembered: not screenshots, scripts or the autopilot.
  const bool person = options_.screenshot.empty() && options_.inputScript.empty() && !options_.autopilot;
  if (!options_.headless && person && render && render->window())
    desktopWindow_ = world_->addSystem(std::make_unique<DesktopWindow>(windowStateFile()));
  // A script or the autopilot plays alone: the real mouse and keys would make its runs differ.
  if (auto* input = world_->system<ss::InputSystem>(); input && (script_ || autopilot_)) input->setDevicesHeard(false);
}

Program::FirstScene Program::firstScene() const {
  const std::string& s = options_.scene;
  if (s.size() > 5 && s.substr(s.size() - 5) == ".json") return {s, std::nullopt, {}};
  if (s.empty()) return {{}, 0, {}};
  if (s.find_first_not_of("0123456789") == std::string::npos) return {{}, std::stoi(s), {}};
  return {{}, std::nullopt, s};
}

void Program::readFirstSceneAhead() {
  // The first scene's file is read and parsed on a worker while the window and the GL context
  // are made. Any fault is left for loadFirstScene, which reports it as before.
  auto& scenes = world_->scenes();
  // Its pictures too, decoded with their mip chains, when there will be a window to draw
  // them in. The hook runs on the read's worker; it only queues them.
  ss::SceneManager::ParsedHook decodePictures;
  if (!options_.headless || options_.wantsScreenshots()) {
    pictures_ = std::make_shared<ss::render::PicturesAhead>();
    decodePictures = [pictures = pictures_, assets = world_->assetDir()](const nlohmann::json& scene) {
      pictures->decode(ss::render::PicturesAhead::picturesIn(scene, assets));
    };
  }
  try {
    const FirstScene first = firstScene();
    if (!first.file.empty()) return;
    if (first.index) {
      scenes.loadBuildList();
      if (static_cast<std::size_t>(*first.index) < scenes.buildList().size())
        scenes.readAhead(scenes.buildList()[*first.index], decodePictures);
    } else {
      scenes.readAhead(first.name, decodePictures);
    }
  } catch (const std::exception&) {}
}

bool Program::loadFirstScene() {
  auto& scenes = world_->scenes();
  try {
    // Read once: readFirstSceneAhead may have read it already.
    if (scenes.buildList().empty()) scenes.loadBuildList();
    if (options_.level) {
      // Playing a level straight from the command line: as if it was chosen on the selection screens.
      LevelSelection::LevelSelect = *options_.level;
      if (*options_.level >= 1) MissionSelection::MissionSelect = levels::missionOf(*options_.level);
    }
    const FirstScene first = firstScene();
    if (!first.file.empty()) {
      scenes.loadFromJson(ss::readSceneFile(first.file, first.file, "scene file"),
                          std::filesystem::path(first.file).stem().string(), first.file);
    } else if (first.index) {
      scenes.loadNow(*first.index);
    } else {
      scenes.loadNow(first.name);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "steelshift: cannot start: %s\n", e.what());
    return false;
  }
  // Muted as the player left it, also when the run starts past the menus' switch.
  SoundToggle::applySaved(*world_);
  reportMissingMediaLibraries();
  return true;
}

void Program::reportMissingMediaLibraries() {
  // By now the worker main() started has opened them (or found it cannot): this does not wait.
  std::string error;
  if (!ss::files::pictureFunctions(error)) world_->log().error("pictures cannot be shown: " + error);
  if (!ss::files::fontFunctions(error)) world_->log().error("text cannot be shown: " + error);
}

void Program::logFirstFrame() {
  ss::RenderSystem* render = ss::RenderSystem::of(*world_);
  if (!render || !render->window()) return;
  // What a player waits from the launch to the first screen (bench/app/startup.py reads it).
  if (const auto ms = ss::millisecondsSinceProcessStart()) {
    char line[80];
    std::snprintf(line, sizeof line, "first frame shown %ld ms after the start", static_cast<long>(*ms));
    world_->log().info(line);
  }
}

int Program::run() {
  if (!startError_.empty()) {
    std::fprintf(stderr, "steelshift: %s\n", startError_.c_str());
    return 2;
  }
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
    if (options_.fixedDt) settleWorkers();
    if (script_) {
      if (auto code = script_->beforeFrame(frame)) {
        if (*code != 0) std::fprintf(stderr, "steelshift: input script: %s\n", script_->error().c_str());
        return *code;
      }
    }
    if (autopilot_) {
      if (auto code = autopilot_->beforeFrame(frame)) {
        // With --screenshot, the picture is of the screen the autopilot ended on (a won or lost level).
        if (options_.screenshot.empty()) return *code;
        if (ss::RenderSystem* render = ss::RenderSystem::of(*world_))
          render->requestScreenshot(options_.screenshot, options_.screenshotScale);
        world_->step(dt);
        return screenshotSucceeded(*world_, options_.screenshot) ? *code : 1;
      }
    }
    if (frames > 0) screenshotBeforeFrame(*world_, options_.screenshot, options_.screenshotScale, frame, frames);
    world_->step(dt);
    if (frame == 0) {
      logFirstFrame();
      if (auto* audio = dynamic_cast<ss::audio::DeferredAudio*>(world_->service<ss::audio::AudioSystem>()))
        audio->start();
    }
    if (world_->quitRequested()) break;
  }
  if (desktopWindow_) desktopWindow_->remember(*world_);
  if (script_) {
    if (const std::string left = script_->unfinished(); !left.empty()) {
      std::fprintf(stderr, "steelshift: input script: %s\n", left.c_str());
      return 3;
    }
  }
  int code = screenshotSucceeded(*world_, options_.screenshot) ? 0 : 1;
  if (autopilot_ && code == 0) code = autopilot_->atEnd();
  return code;
}

}  // namespace app
