/*
 * Polls the hint object in each Update and tells from its active flag, together with suppressed_,
 * whether someone has asked for it. Turning is measured from the first such Update, and time is
 * added only in updates where the hint is not blocked. After dismissal, a hint that is shown again
 * is hidden at the next Update.
 */
#include "platform/kits/LookAroundHint.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/kits/FreeLookOrbit.h"

namespace ss {

void LookAroundHint::bind(TypeRegistry& r) {
  r.add<LookAroundHint>("LookAroundHint")
      .field("hint", &LookAroundHint::hint)
      .field("orbit", &LookAroundHint::orbit)
      .field("lookedAroundDegrees", &LookAroundHint::lookedAroundDegrees)
      .field("showSeconds", &LookAroundHint::showSeconds)
      .field("hideWhileShown", &LookAroundHint::hideWhileShown)
      .field("showOnlyWith", &LookAroundHint::showOnlyWith);
}

float LookAroundHint::lookedSoFar() const {
  const GameObject* o = orbit.get();
  const FreeLookOrbit* look = o ? o->getComponent<FreeLookOrbit>() : nullptr;
  return look ? look->lookedAroundDegrees : 0.0f;
}

bool LookAroundHint::blocked() const {
  for (const auto& cover : hideWhileShown)
    if (cover && cover->activeInHierarchy()) return true;
  // An empty reference blocks here, while in the list above it is ignored.
  for (const auto& needed : showOnlyWith)
    if (!needed || !needed->activeInHierarchy()) return true;
  return false;
}

void LookAroundHint::dismiss() {
  dismissed_ = true;
  suppressed_ = false;
  hint->setActive(false);
}

void LookAroundHint::Update() {
  if (!hint) return;
  GameObject& prompt = *hint;
  if (!prompt.activeSelf() && !suppressed_) return;  // not asked for
  if (dismissed_) {
    dismiss();
    return;
  }
  if (!seen_) {
    seen_ = true;
    // Earlier turning does not count: with 30 degrees already turned and a limit of 45, the hint
    // goes at 75.
    lookedAtShow_ = lookedSoFar();
  }
  // Tested before blocked(), so turning the view while the hint is suppressed still dismisses it.
  if (lookedSoFar() - lookedAtShow_ >= lookedAroundDegrees) {
    dismiss();
    return;
  }
  if (blocked()) {
    if (prompt.activeSelf()) {
      prompt.setActive(false);
      suppressed_ = true;
    }
    return;
  }
  if (suppressed_) {
    prompt.setActive(true);
    suppressed_ = false;
  }
  shownFor_ += world().time().deltaTime;
  if (shownFor_ >= showSeconds) dismiss();
}

}  // namespace ss
