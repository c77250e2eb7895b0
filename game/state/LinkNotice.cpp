/*
 * Reports a link that did not open, both in the log and on the scene's panel, which a countdown in
 * Update hides again.
 */
#include "game/state/LinkNotice.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void LinkNotice::bind(ss::TypeRegistry& r) {
  using N = LinkNotice;
  r.add<N>("LinkNotice").field("panel", &N::panel).field("message", &N::message).field("seconds", &N::seconds);
}

void LinkNotice::Update() {
  // A spent countdown returns here, so the panel is hidden once and not on every later frame.
  if (left <= 0.0f) return;
  left -= world().time().unscaledDeltaTime;
  if (left <= 0.0f && panel) panel->setActive(false);
}

void LinkNotice::Show(const std::string& what, const std::string& url) {
  if (message) message->text = "No browser could open the " + what + ".\n" + url;
  if (panel) panel->setActive(true);
  // A second failure restarts the full time and does not add to what is left.
  left = seconds;
}

void LinkNotice::NotOpened(ss::World& world, const std::string& who, const std::string& what, const std::string& url) {
  world.log().error(who + ": could not open the " + what + " " + url);
  if (auto* notice = world.findObjectOfType<LinkNotice>()) notice->Show(what, url);
}
