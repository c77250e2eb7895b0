#pragma once
// The story scenes: "story" followed by the global number of the level they open
// ("story6" comes before level 6). Level selection passes through one when the game
// ships it; its main camera object leads on to the gameplay scene.

#include <string>

namespace ss {
class SceneManager;
}

namespace menus {

/// The prefix of a story scene's name; the level number follows it.
inline constexpr const char* kStoryScenePrefix = "story";
inline constexpr std::size_t kStoryScenePrefixLength = 5;

/// The scene that opens level `level`: its story scene when one is shipped, else "levels".
std::string sceneBeforeLevel(const ss::SceneManager& scenes, int level);

}  // namespace menus
