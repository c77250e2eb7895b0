/*
 * Animates the parts of both forms from a single number, the share of the way from robot to bike.
 * Awake records the resting poses, OnEnable restarts the clock and picks the direction, and
 * LateUpdate advances the clock and calls pose. Since pose works from the recorded rests and never
 * from the current transforms, nothing drifts over repeated changes, and the reverse change needs
 * only a falling share.
 */
#include "game/player/TransformationShow.h"

#include <algorithm>
#include <cmath>

#include "game/player/RobotTransformation.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace {

float smooth(float from, float to, float x) {
  // An empty or reversed range becomes a step at its end, which also avoids dividing by zero. The
  // seventh bike part would start at 0.82, past its end at 0.8, and so pops in at 0.8.
  if (to <= from) return x >= to ? 1.0f : 0.0f;
  const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void TransformationShow::bind(ss::TypeRegistry& r) {
  using T = TransformationShow;
  r.add<T>("TransformationShow")
      .field("robotParts", &T::robotParts)
      .field("bikeParts", &T::bikeParts)
      .field("sparks", &T::sparks)
      .field("flash", &T::flash)
      .field("clip", &T::clip);
}

void TransformationShow::Awake() {
  auto remember = [](const std::vector<ss::Ref<ss::GameObject>>& parts, std::vector<Rest>& out) {
    out.clear();
    for (const auto& part : parts) {
      // Null entries are dropped, so the stagger in pose counts only the parts that exist.
      if (!part) continue;
      const ss::Transform& t = part->transform();
      out.push_back({part, t.localPosition(), t.localRotation(), t.localScale()});
    }
  };
  remember(robotParts, robotRest_);
  remember(bikeParts, bikeRest_);
  if (clip.empty()) return;
  source_ = gameObject().getComponent<ss::AudioSource>();
  if (!source_) log().error("TransformationShow: \"" + gameObject().name() + "\" needs an AudioSource for its clip");
  clip_ = ss::LoadAudioClip(world(), clip);
}

void TransformationShow::OnEnable() {
  elapsed = 0.0f;
  // The flag still names the form that is leaving while the change plays.
  toBike = !RobotTransformation::isTransfromed;
  flashed_ = false;
  if (flash) flash->Stop();
  if (sparks) sparks->Play();
  if (source_ && clip_) source_->PlayOneShot(clip_);
  // Poses at once, so the body does not appear as the last change left it; elapsed and toBike must
  // be set first.
  pose(progress());
}

float TransformationShow::progress() const {
  const float t = std::clamp(elapsed / kChangeSeconds, 0.0f, 1.0f);
  // One second in, t is 0.2: the share is 0.2 toward the bike and 0.8 toward the robot.
  return toBike ? t : 1.0f - t;
}

void TransformationShow::LateUpdate() {
  elapsed += world().time().deltaTime;
  const float s = progress();
  pose(s);
  const bool complete = toBike ? s >= kCompleteAt : s <= kCompleteAt;
  if (complete && !flashed_) {
    flashed_ = true;
    if (flash) flash->Play();
    if (sparks) sparks->Stop();
  }
}

void TransformationShow::pose(float s) {
  // Robot parts: each, a little after the one before, swings down toward the frame and
  // shrinks; all are gone into the bike just before it is complete.
  const float n = static_cast<float>(std::max<std::size_t>(robotRest_.size(), 1));
  for (std::size_t i = 0; i < robotRest_.size(); ++i) {
    const Rest& r = robotRest_[i];
    if (!r.part) continue;
    const float start = 0.08f + 0.06f * static_cast<float>(i);
    const float u = smooth(start, start + 0.42f, s);
    // Runs from 0.68 to 0.8 for every part, whatever its start, so late folders vanish in time
    // too. At 0.74 it is 0.5, and a fully folded part is at 0.35 x 0.5 = 0.175 of its size.
    const float gone = smooth(kCompleteAt - 0.12f, kCompleteAt, s);
    const glm::vec3 tucked(r.position.x * 0.3f, 0.45f + r.position.y * 0.15f,
                           (static_cast<float>(i) - n * 0.5f) * 0.28f);
    const float side = r.position.x >= 0.0f ? 1.0f : -1.0f;
    const glm::quat fold = glm::quat(glm::vec3(glm::radians(-90.0f) * u, 0.0f, side * glm::radians(35.0f) * u));
    ss::Transform& t = r.part->transform();
    t.setLocalPosition(glm::mix(r.position, tucked, u));
    // Multiplying on the left turns the part about its parent's axes; the bike's spin below is on
    // the right and turns about the part's own.
    t.setLocalRotation(fold * r.rotation);
    t.setLocalScale(r.scale * (glm::mix(1.0f, 0.35f, u) * (1.0f - gone)));
  }
  // Bike parts: the frame rises out of the folded robot, then the wheels slide out
  // along the bike and spin up.
  for (std::size_t j = 0; j < bikeRest_.size(); ++j) {
    const Rest& r = bikeRest_[j];
    if (!r.part) continue;
    const float start = 0.4f + 0.07f * static_cast<float>(j);
    const float u = smooth(start, kCompleteAt, s);
    const glm::vec3 hidden(r.position.x, r.position.y - 0.3f, r.position.z * 0.15f);
    // The first part, the frame, does not spin. The others make two whole turns, so they end
    // exactly in their resting rotation.
    const glm::quat spin = glm::quat(glm::vec3(glm::radians(-720.0f) * u * (j == 0 ? 0.0f : 1.0f), 0.0f, 0.0f));
    ss::Transform& t = r.part->transform();
    t.setLocalPosition(glm::mix(hidden, r.position, u));
    t.setLocalRotation(r.rotation * spin);
    t.setLocalScale(r.scale * glm::mix(0.02f, 1.0f, u));
  }
}
