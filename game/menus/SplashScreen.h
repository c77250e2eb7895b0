#pragma once
// The splash scene: the intro video full screen (played by the VideoScreen on the
// same object, whose file is the splash.video setting), then `sceneToLoad` loaded
// in the background; the engine switches to it as soon as it is loaded.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"

class SplashScreen : public ss::Component {
 public:
  /// Registers the type by name: fields for scene files, methods and routines by name.
  static void bind(ss::TypeRegistry& registry);

  /// Scene loaded by name after the video (the main menu).
  std::string sceneToLoad;

  /// Gives the object's VideoScreen the splash file before it starts playing.
  void Awake() override;
  /// Starts the scene-load routine, which waits for the end of the video.
  void Start() override;

  /// Waits for the video to end, then loads `sceneToLoad` in the background until done.
  ss::Routine LoadScene();

  /// The background load, once it has been asked for (null before).
  const std::shared_ptr<ss::AsyncSceneLoad>& sceneLoad() const { return load_; }

 private:
  std::shared_ptr<ss::AsyncSceneLoad> load_;
};
