#pragma once
// A small scene for the player's gun and projectiles over the game's own assets:
// built straight into a GameWorld, with real physics and animation installed.

#include <string>

#include <nlohmann/json.hpp>

#include "game/player/BulletScript.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/support/GameWorld.h"

namespace playertest {

using nlohmann::json;

inline json ref(const std::string& path) { return json{{"ref", path}}; }

inline json object(const std::string& name, json components = json::array(), json children = json::array()) {
  return json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

inline json at(json o, float x, float y, float z) {
  o["position"] = {x, y, z};
  return o;
}

inline json tagged(json o, const std::string& tag) {
  o["tag"] = tag;
  return o;
}

/// A camera tagged "MainCamera" at `position`, looking along world -Z.
inline json mainCamera(float x, float y, float z) {
  return tagged(at(object("MainCamera", json::array({{{"type", "Camera"}}})), x, y, z), "MainCamera");
}

/// Builds `objects` into the world (awakening them) and returns the first root.
inline ss::GameObject* build(ss::testing::GameWorld& g, const json& objects) {
  auto built = g.world().build(objects, "player-test", nullptr, false);
  return built.empty() ? nullptr : built.front();
}

inline void installSystems(ss::testing::GameWorld& g) {
  ss::PhysicsSystem::install(g.world());
  ss::AnimationSystem::install(g.world());
}

/// Live projectiles in the world.
inline int projectiles(ss::testing::GameWorld& g) {
  int n = 0;
  for (const auto& o : g.world().objects())
    if (!o->destroyRequested() && o->getComponent<BulletScript>()) ++n;
  return n;
}

inline BulletScript* firstProjectile(ss::testing::GameWorld& g) {
  for (const auto& o : g.world().objects())
    if (!o->destroyRequested())
      if (auto* b = o->getComponent<BulletScript>()) return b;
  return nullptr;
}

/// Live objects named `name`.
inline int countNamed(ss::testing::GameWorld& g, const std::string& name) {
  int n = 0;
  for (const auto& o : g.world().objects()) n += !o->destroyRequested() && o->name() == name;
  return n;
}

}  // namespace playertest
