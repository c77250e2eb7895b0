/*
 * Drives one audio source from the bike's speed and throttle. Each frame the speed fraction
 * selects a loop, with the current one given preference, and then the pitch for that loop is
 * computed. Start must find both components and load the clips before Update does anything.
 */
#include "game/player/BikeEngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void BikeEngineSound::bind(ss::TypeRegistry& r) {
  using B = BikeEngineSound;
  r.add<B>("BikeEngineSound")
      .field("clips", &B::clips)
      .field("firing", &B::firing)
      .field("idleVolume", &B::idleVolume)
      .field("fullVolume", &B::fullVolume);
}

int BikeEngineSound::loopFor(float speedFraction, int current, int count) {
  if (count <= 0) return -1;
  const float f = std::isfinite(speedFraction) ? std::clamp(speedFraction, 0.0f, 1.0f) : 0.0f;
  const float ideal = f * static_cast<float>(count - 1);
  // Hysteresis: with five loops and a fraction of 0.39 the ideal is 1.56, so loop 1 is kept though
  // rounding gives 2. At 0.45 the ideal is 1.8 and loop 2 takes over.
  if (current >= 0 && current < count && std::fabs(ideal - static_cast<float>(current)) <= 0.6f) return current;
  return std::clamp(static_cast<int>(std::lround(ideal)), 0, count - 1);
}

float BikeEngineSound::pitchFor(float speedFraction, int playing, const std::vector<float>& firing) {
  const int count = static_cast<int>(firing.size());
  // Written as a negated comparison so that a NaN rate is refused too, keeping it out of the
  // division.
  if (playing < 0 || playing >= count || !(firing[static_cast<std::size_t>(playing)] > 0.0f)) return 1.0f;
  const float f = std::isfinite(speedFraction) ? std::clamp(speedFraction, 0.0f, 1.0f) : 0.0f;
  const float ideal = f * static_cast<float>(count - 1);
  const int below = std::min(static_cast<int>(ideal), count - 1);
  const int above = std::min(below + 1, count - 1);
  const float along = ideal - static_cast<float>(below);
  const float rate =
      firing[static_cast<std::size_t>(below)] * (1.0f - along) + firing[static_cast<std::size_t>(above)] * along;
  // For rates 20, 40 and 60 at fraction 0.25 the target is 30: loop 0 gets 1.5 and loop 1 gets
  // 0.75 before clamping.
  return ss::audio::clampPitch(rate / firing[static_cast<std::size_t>(playing)]);
}

void BikeEngineSound::Start() {
  source_ = gameObject().getComponent<ss::AudioSource>();
  bike_ = gameObject().getComponent<ss::BikeController>();
  if (!source_ || !bike_) {
    log().error("BikeEngineSound: \"" + gameObject().name() + "\" needs an AudioSource and a BikeController");
    return;
  }
  loaded_.clear();
  for (const std::string& name : clips) loaded_.push_back(ss::LoadAudioClip(world(), name));
  if (!firing.empty() && firing.size() != clips.size())
    log().error("BikeEngineSound: \"" + gameObject().name() + "\" has " + std::to_string(firing.size()) +
                " firing rates for " + std::to_string(clips.size()) + " loops; the loops play at their own rates");
  source_->loop = true;
}

void BikeEngineSound::Update() {
  if (!source_ || !bike_ || loaded_.empty()) return;
  // The floor keeps a zero top speed from dividing by zero.
  const float top = std::max(bike_->topSpeed, 0.1f);
  const float fraction = std::fabs(bike_->forwardSpeed()) / top;
  const int want = loopFor(fraction, playing, static_cast<int>(loaded_.size()));
  const float throttle = std::max(bike_->forwardThrottle(), bike_->backwardThrottle());
  // Top speed with no throttle gives 0.7, which at the default volumes is 0.735.
  const float level = std::clamp(0.7f * fraction + 0.3f * throttle, 0.0f, 1.0f);
  source_->volume = idleVolume + (fullVolume - idleVolume) * level;
  const float pitch = firing.size() == clips.size() ? pitchFor(fraction, want, firing) : 1.0f;
  // Restarts only on a new loop or a stopped source; otherwise the clip would begin again every
  // frame.
  if (want != playing || !source_->isPlaying()) {
    playing = want;
    source_->setClip(loaded_[static_cast<std::size_t>(want)]);
    source_->setPitch(pitch);
    source_->Play();
  } else {
    source_->setPitch(pitch);
    source_->setSpatialMix(source_->spatialMix());  // the new volume, at the same place
  }
}

void BikeEngineSound::OnDisable() {
  if (source_) source_->Stop();
  // Forgets the loop so that re-enabling picks one by plain rounding.
  playing = -1;
}
