#include "app/Registration.h"

#include <memory>

#include "app/RenderSetup.h"
#include "game/GameTypes.h"
#include "game/promo/HouseAdTitles.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioEngineSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/HouseAdMediation.h"
#include "platform/services/DesktopShareOverlay.h"
#include "platform/services/HouseAdOverlay.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "platform/video/RenderSystemVideoDisplay.h"
#include "platform/video/VideoTypes.h"

namespace app {

void registerAllTypes(ss::TypeRegistry& registry) {
  ss::registerPhysicsTypes(registry);
  ss::registerNavTypes(registry);
  ss::registerAnimTypes(registry);
  ss::registerAudioTypes(registry);
  ss::registerRenderTypes(registry);
  ss::registerUiTypes(registry);
  ss::registerVideoTypes(registry);
  registerGameTypes(registry);
}

void addSystems(ss::World& world, const Options& options, const Settings& settings) {
  // Order matters within each phase of the frame: input is read before the UI
  // routes it, physics steps before navigation moves agents, rendering gathers
  // the overlays of the UI, the ads and the video last.
  const bool drawing =
      installGraphics(world, options.headless, settings.windowWidth, settings.windowHeight, settings.fullscreen,
                      options.wantsScreenshots(), options.gles, settings.fitWindowToDisplay);
  ss::RenderSystem* render = ss::RenderSystem::of(world);
  if (auto* input = world.system<ss::InputSystem>()) input->setWindowFocusReported(settings.pauseOnFocusLoss);

  auto* ui = world.addSystem(std::make_unique<ss::UiSystem>(render ? render->screenSize() : glm::ivec2(1280, 720)));
  auto* ads = world.addSystem(std::make_unique<ss::HouseAdOverlay>(promo::houseAdGames()));
  // The interstitial's call to action opens the promoted game's store page.
  ads->setPageOpener([&world](const std::string& link, std::function<void(bool)> done) {
    if (auto* opener = world.service<ss::UrlOpener>())
      opener->openReporting(link, std::move(done));
    else if (done)
      done(false);
  });
  // The banner has its own strip: the screens lay out above it while it shows.
  ui->setBottomInsetProvider([&world](glm::ivec2 screen) {
    auto* house = world.service<ss::HouseAdMediation>();
    return house && house->state().bannerVisible ? ss::HouseAdOverlay::bannerRect(screen).w : 0.0f;
  });
  auto* share = world.addSystem(std::make_unique<ss::DesktopShareOverlay>());
  if (render) {
    ui->useRenderer(&render->renderer());
    render->addOverlayProvider(ui);
    render->addOverlayProvider(ads);
    // The interstitial's posters load the first time a card shows them (small pictures).
    ads->setPictureLoader([render, &world](const std::string& file) {
      ss::HouseAdOverlay::Picture picture;
      try {
        picture.texture = render->renderer().loadTexture((world.assetDir() / file).string());
        picture.size = render->renderer().textureSize(picture.texture);
      } catch (const ss::render::LoadError& e) {
        world.log().error(std::string("house ad picture not loaded: ") + e.what());
      }
      return picture;
    });
    render->addOverlayProvider(share);
  }
  ss::PhysicsSystem::install(world);
  ss::NavigationSystem::install(world);
  ss::AnimationSystem::install(world);
  // In a window, the mixer module and its codecs load once the first frame is shown: loading
  // them meanwhile slows the making of the window. A run stepping a fixed clock starts it at
  // its first frame (Program::settleWorkers).
  ss::installAudio(world, options.headless, world.assetDir() / "audio", settings.masterVolume, {}, drawing);
  if (render) world.ownService<ss::VideoDisplay>(std::make_unique<ss::RenderSystemVideoDisplay>(*render, !drawing));
}

}  // namespace app
