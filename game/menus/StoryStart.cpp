/*
 * Polls each frame until the UI stops holding input, then shows the referenced object and disables
 * itself, so the reveal happens once.
 */
#include "game/menus/StoryStart.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

void StoryStart::bind(ss::TypeRegistry& r) { r.add<StoryStart>("StoryStart").field("first", &StoryStart::first); }

void StoryStart::Update() {
  if (const ss::UiSystem* ui = ss::UiSystem::of(world()); ui && ui->inputHeld()) return;
  if (ss::GameObject* part = first.get()) part->setActive(true);
  setEnabled(false);
}
