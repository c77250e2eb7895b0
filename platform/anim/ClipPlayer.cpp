/*
 * Plays clips by keeping a list of active ones, each with its own time and fade weight. play() and
 * crossFade() edit the list and mark the pose stale; update() advances times and weights, then
 * samples the result. Blending happens in evaluatePose(), which pose() also calls when the pose is
 * stale.
 */
#include "platform/anim/ClipPlayer.h"

#include "platform/anim/PoseBlend.h"

#include <algorithm>

namespace ss::anim {

ClipPlayer::ClipPlayer(const ClipLibrary& library) {
  for (const std::string& name : library.names()) {
    clips_.add(library.find(name));
  }
}

bool ClipPlayer::addClip(std::shared_ptr<const AnimationClip> clip) { return clips_.add(std::move(clip)); }

float ClipPlayer::clipLength(std::string_view name) const {
  const auto clip = clips_.find(name);
  return clip ? clip->length() : 0.0f;
}

const ClipPlayer::ActiveClip* ClipPlayer::findActive(std::string_view name) const {
  for (const ActiveClip& active : active_) {
    if (active.clip->name() == name) return &active;
  }
  return nullptr;
}

bool ClipPlayer::finished(const ActiveClip& active) const {
  return !active.clip->looping() && active.time >= active.clip->length();
}

bool ClipPlayer::play(std::string_view name) {
  auto clip = clips_.find(name);
  if (!clip) return false;
  ActiveClip next{clip};
  // A clip still in the list keeps its time, so the motion does not jump. A finished one-shot was
  // removed by update() and so starts at 0.
  if (const ActiveClip* running = findActive(name)) {
    next.time = running->time;
  }
  active_.assign(1, next);
  poseStale_ = true;
  return true;
}

bool ClipPlayer::crossFade(std::string_view name, float durationSeconds) {
  if (durationSeconds <= 0.0f) return play(name);
  auto clip = clips_.find(name);
  if (!clip) return false;
  // The rate covers a full 0 to 1 change: 0.25 s gives 4 per second. A clip already at weight 0.5
  // arrives in half the time.
  const float rate = 1.0f / durationSeconds;
  bool present = false;
  for (ActiveClip& active : active_) {
    const bool isTarget = active.clip.get() == clip.get();
    present = present || isTarget;
    active.targetWeight = isTarget ? 1.0f : 0.0f;
    active.fadeRate = rate;
  }
  if (!present) {
    active_.push_back(ActiveClip{clip, 0.0f, 0.0f, 1.0f, rate});
  }
  poseStale_ = true;
  return true;
}

void ClipPlayer::stop() { active_.clear(); }

bool ClipPlayer::isPlaying(std::string_view name) const { return findActive(name) != nullptr; }

float ClipPlayer::time(std::string_view name) const {
  const ActiveClip* active = findActive(name);
  return active ? active->time : 0.0f;
}

float ClipPlayer::weight(std::string_view name) const {
  const ActiveClip* active = findActive(name);
  return active ? active->weight : 0.0f;
}

void ClipPlayer::update(float deltaTime) {
  if (active_.empty()) return;
  if (!(deltaTime > 0.0f)) deltaTime = 0.0f;  // a bad step acts as a zero step
  for (ActiveClip& active : active_) {
    active.time += deltaTime;
    const float step = active.fadeRate * deltaTime;
    if (active.weight < active.targetWeight) {
      // Clamping lets the weight land exactly on its target: at rate 4 with steps of 0.1 s it goes
      // 0.4, 0.8, 1.
      active.weight = std::min(active.targetWeight, active.weight + step);
    } else if (active.weight > active.targetWeight) {
      active.weight = std::max(active.targetWeight, active.weight - step);
    }
  }
  // Both tests are needed, since a clip just starting to fade in also has weight 0 but a target of
  // 1. The clamp above makes faded-out weights reach 0 exactly.
  std::erase_if(active_, [](const ActiveClip& active) { return active.targetWeight <= 0.0f && active.weight <= 0.0f; });
  evaluatePose();
  // A finished one-shot has been sampled at its last frame above; it stops playing now.
  std::erase_if(active_, [this](const ActiveClip& active) { return finished(active); });
}

void ClipPlayer::evaluatePose() const {
  poseStale_ = false;
  if (active_.empty()) return;
  if (active_.size() == 1) {
    // A lone clip is sampled straight into the pose and its weight is not used, so a fade-in with
    // nothing else playing shows at full strength.
    active_.front().clip->sampleInto(active_.front().time, pose_);
    return;
  }
  PoseMixer mixer;
  for (const ActiveClip& active : active_) {
    mixer.add(active.clip->sample(active.time), active.weight);
  }
  pose_ = mixer.result();
}

}  // namespace ss::anim
