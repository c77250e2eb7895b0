#include "game/player/BikeEngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void BikeEngineSound::bind(ss::TypeRegistry& r) {
  using B = BikeEngineSound;
  r.add<B>("BikeEngineSound")
      .field("clips", &B::clips)
      .field("idleVolume", &B::idleVolume)
      .field("fullVolume", &B::fullVolume);
}

int BikeEngineSound::loopFor(float speedFraction, int current, int count) {
  if (count <= 0) return -1;
  const float f = std::isfinite(speedFraction) ? std::clamp(speedFraction, 0.0f, 1.0f) : 0.0f;
  const float ideal = f * static_cast<float>(count - 1);
  if (current >= 0 && current < count && std::fabs(ideal - static_cast<float>(current)) <= 0.6f) return current;
  return std::clamp(static_cast<int>(std::lround(ideal)), 0, count - 1);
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
  source_->loop = true;
}

void BikeEngineSound::Update() {
  if (!source_ || !bike_ || loaded_.empty()) return;
  const float top = std::max(bike_->topSpeed, 0.1f);
  const float fraction = std::fabs(bike_->forwardSpeed()) / top;
  const int want = loopFor(fraction, playing, static_cast<int>(loaded_.size()));
  const float throttle = std::max(bike_->forwardThrottle(), bike_->backwardThrottle());
  const float level = std::clamp(0.7f * fraction + 0.3f * throttle, 0.0f, 1.0f);
  source_->volume = idleVolume + (fullVolume - idleVolume) * level;
  if (want != playing || !source_->isPlaying()) {
    playing = want;
    source_->setClip(loaded_[static_cast<std::size_t>(want)]);
    source_->Play();
  } else {
    source_->setSpatialMix(source_->spatialMix());  // the new volume, at the same place
  }
}

void BikeEngineSound::OnDisable() {
  if (source_) source_->Stop();
  playing = -1;
}
