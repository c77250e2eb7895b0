#include "game/menus/StoryScenes.h"

#include <filesystem>
#include <system_error>

#include "game/state/Scenes.h"
#include "platform/core/SceneManager.h"

namespace menus {

std::string sceneBeforeLevel(const ss::SceneManager& scenes, int level) {
  const std::string story = kStoryScenePrefix + std::to_string(level);
  std::error_code error;
  if (std::filesystem::is_regular_file(scenes.sceneFile(story), error)) return story;
  return scenes::Levels;
}

}  // namespace menus
