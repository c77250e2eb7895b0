/*
 * Asks showChosenLook for the gun number read from the preference store when the object wakes;
 * with no store, number 0 is asked for.
 */
#include "game/player/ChosenGunLook.h"

#include "game/player/ChosenRobotLook.h"
#include "game/state/Keys.h"
#include "platform/core/World.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/PreferenceStore.h"

void ChosenGunLook::bind(ss::TypeRegistry& r) { r.add<ChosenGunLook>("ChosenGunLook"); }

void ChosenGunLook::Awake() {
  auto* prefs = world().service<ss::PreferenceStore>();
  const int chosen = prefs ? prefs->getInt(keys::TankSelected) : 0;
  shown_ = showChosenLook(transform(), "GunLook", chosen);
}
