/*
 * Chains the intro video to the next scene. Awake hands the video its file and takes away its own
 * scene change, then Start launches LoadScene, which polls once per frame, first for the video's
 * end and then for the load.
 */
#include "game/menus/SplashScreen.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "game/state/GameLinks.h"
#include "platform/video/VideoScreen.h"

void SplashScreen::bind(ss::TypeRegistry& r) {
  r.add<SplashScreen>("SplashScreen")
      .field("sceneToLoad", &SplashScreen::sceneToLoad)
      .routine("LoadScene", &SplashScreen::LoadScene);
}

void SplashScreen::Awake() {
  auto* video = gameObject().getComponent<ss::VideoScreen>();
  if (!video) return;
  const auto* links = world().service<ss::GameLinks>();
  // Without the settings service, a default-built GameLinks supplies the file.
  video->file = links ? links->splashVideo : ss::GameLinks{}.splashVideo;
  // This component moves the game on, not the video.
  video->nextScene.clear();
  video->nextSceneIndex = -1;
}

void SplashScreen::Start() { StartCoroutine(LoadScene()); }

ss::Routine SplashScreen::LoadScene() {
  // Checked once per frame (a plain loop: no waiting object outlives the frame).
  if (ss::Ref<ss::VideoScreen> video = gameObject().getComponent<ss::VideoScreen>()) {
    while (video && !video->finished()) co_await ss::NextFrame{};
  } else {
    log().error("SplashScreen: no VideoScreen on '" + gameObject().name() + "'; going on without the video");
  }
  if (sceneToLoad.empty()) {
    log().error("SplashScreen: no scene to load");
    co_return;
  }
  // Kept in the member so that sceneLoad() can hand it out. The wait below ends on success or on
  // an error text, so a failed load does not loop forever.
  load_ = world().scenes().loadSceneAsync(sceneToLoad);
  while (!load_->isDone() && load_->error().empty()) co_await ss::NextFrame{};
  if (!load_->error().empty()) log().error("SplashScreen: " + load_->error());
}
