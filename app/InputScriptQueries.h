#pragma once
// What a scripted player may read of the game: what the screen shows. Read-only
// queries over the world's objects and the UI's layout of the last frame.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ss {
class GameObject;
class World;
}  // namespace ss

namespace app {

/// The object at `path` ("Canvas/PauseDialog") exists and is active in the hierarchy.
bool isShown(const ss::World& world, const std::string& path);

/// The centre, in window pixels, of the screen rectangle of the UI object at `path`, as the
/// UI laid it out last; nothing when it is not shown or has no rectangle yet.
std::optional<glm::vec2> screenCentreOf(const ss::World& world, const std::string& path);

/// The object at `path` is shown, its button (if any) is interactable, no ad card holds the
/// input, and a press at its centre would reach it (nothing covers it).
bool isInteractive(ss::World& world, const std::string& path);
/// Why isInteractive() says no ("not shown", "covered by \"Canvas/LoadingPanel\"", ...); empty when it says yes.
std::string whyNotInteractive(ss::World& world, const std::string& path);

/// An ad card (the desktop's house ads) is up and holds the game's input.
bool adCardUp(const ss::World& world);

/// The centre, in window pixels, of the close button of an interstitial card that can be
/// closed now; nothing otherwise.
std::optional<glm::vec2> adCloseButton(ss::World& world);

/// The enemy robots that still fight (tagged "EnemyRobot", health above zero, not dead).
std::vector<ss::GameObject*> liveEnemyRobots(const ss::World& world);
/// The enemy vehicles not yet hit (tagged "EnemyCar", not destroyed).
std::vector<ss::GameObject*> liveEnemyCars(const ss::World& world);
/// The one of `candidates` nearest to `point`; null when there are none.
ss::GameObject* nearestTo(const std::vector<ss::GameObject*>& candidates, const glm::vec3& point);

/// The middle of an object's body: the centre of its first solid collider, world space (its
/// position when it has none).
glm::vec3 bodyCentre(const ss::GameObject& object);

/// The active player form's gun aims at `target` or a part of it: the crosshair is on it.
bool crosshairOn(const ss::World& world, const ss::GameObject& target);

}  // namespace app
