/*
 * Chooses the scene to load ahead of a level, testing for the story scene's file so a level
 * without one goes straight to gameplay.
 */
#include "game/menus/StoryScenes.h"

#include <filesystem>
#include <system_error>

#include "game/state/Scenes.h"
#include "platform/core/SceneManager.h"
#include "platform/files/Files.h"

namespace menus {

std::string sceneBeforeLevel(const ss::SceneManager& scenes, int level) {
  const std::string story = kStoryScenePrefix + std::to_string(level);
  if (ss::files::exists(scenes.sceneFile(story))) return story;
  return scenes::Levels;
}

}  // namespace menus
