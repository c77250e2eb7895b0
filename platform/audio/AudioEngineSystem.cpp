/*
 * Pairs scene AudioSource components with backend sources. Enabled components gather in a set,
 * connect() gives each one without a backend source its own and records the pair in connected_,
 * and placement and cleanup then walk that list. Both the frame and scene-load paths drop dead
 * pairs, connect new ones, then place spatial sources; only the frame path also advances the
 * backend.
 */
#include "platform/audio/AudioEngineSystem.h"

#include <algorithm>
#include <utility>

#include "platform/audio/AudioSourceComponent.h"
#include "platform/audio/DeferredAudio.h"
#include "platform/audio/SilentAudio.h"
#include "platform/core/World.h"

namespace ss {

AudioEngineSystem::AudioEngineSystem(std::unique_ptr<audio::AudioSystem> backend) : backend_(std::move(backend)) {}

AudioEngineSystem::~AudioEngineSystem() {
  // Components share ownership of these sources, so destroying the list alone need not end them.
  // This runs while backend_ still exists.
  for (auto& c : connected_) c.backendSource->stop();
}

void AudioEngineSystem::onAnimate(World& world, float /*scaledDt*/) {
  dropDeadSources();
  connectNewSources(world);
  placeSpatialSources(world);
  // Comes last, so the backend advances with this frame's connections and placements already
  // applied.
  backend_->update(world.time().unscaledDeltaTime);
}

void AudioEngineSystem::onSceneLoaded(World& world) {
  dropDeadSources();
  connectNewSources(world);
  placeSpatialSources(world);
}

namespace {

/// The one who hears: the active object tagged "MainCamera", as the renderer picks it.
const GameObject* listenerObject(World& world) {
  // The first match that is active and not awaiting destruction wins.
  for (GameObject* tagged : world.findAllWithTag("MainCamera"))
    if (tagged->activeInHierarchy() && !tagged->destroyRequested()) return tagged;
  return nullptr;
}

}  // namespace

audio::SpatialMix AudioEngineSystem::placeSound(World& world, const AudioSource& source) const {
  if (!source.spatial) return {};
  const GameObject* ear = listenerObject(world);
  if (!ear) return {};
  const Transform& t = ear->transform();
  return audio::spatialMix({t.position(), t.right()}, source.transform().position(), source.minDistance,
                           source.maxDistance);
}

void AudioEngineSystem::placeSpatialSources(World& world) {
  // The reference is tested first because a component may have gone since the last cleanup.
  for (Connection& c : connected_)
    if (c.component && c.component->spatial) c.component->setSpatialMix(placeSound(world, *c.component));
}

void AudioEngineSystem::onObjectDestroyed(World&, GameObject& object) {
  for (AudioSource* source : object.getComponents<AudioSource>())
    if (source->source) source->source->stop();
}

void AudioEngineSystem::onComponentEnabled(World&, Component& c) { enabledSources_.add(c); }

// Only leaves the set of candidates for connection; an existing pair stays in connected_.
void AudioEngineSystem::onComponentDisabled(World&, Component& c) { enabledSources_.remove(c); }

void AudioEngineSystem::connectNewSources(World&) {
  enabledSources_.forEach([&](AudioSource& source) {
    // A component enabled again keeps the backend source it already has.
    if (!source.source) connect(source);
  });
}

void AudioEngineSystem::connect(AudioSource& source) {
  // Whatever was asked before the backend source existed: a clip given in code, or Play().
  const bool playRequested = source.isPlaying();
  // A clip set in code wins over clipName.
  if (!source.clip() && !source.clipName.empty()) source.setClip(backend_->loadClip(source.clipName));
  auto backendSource = backend_->createSource();
  backendSource->setClip(source.clip());
  backendSource->setLoop(source.loop);
  backendSource->setVolume(source.volume);
  backendSource->setPitch(source.pitch());
  // From here isPlaying() asks the backend source, which is why playRequested had to be read
  // earlier.
  source.source = backendSource;
  connected_.push_back({Ref<AudioSource>(&source), std::move(backendSource)});
  // Placed before Play(), which starts the sound with the stored gain and pan.
  if (source.spatial) source.setSpatialMix(placeSound(source.world(), source));
  if (source.playOnAwake || playRequested) source.Play();
}

void AudioEngineSystem::dropDeadSources() {
  // The pair's own shared pointer keeps the backend source reachable after its component is gone,
  // so it can still be stopped.
  std::erase_if(connected_, [](Connection& c) {
    if (c.component) return false;
    c.backendSource->stop();
    return true;
  });
}

AudioEngineSystem* installAudio(World& world, bool silent, std::filesystem::path clipFolder, float masterVolume,
                                std::function<void(const std::string&)> log, bool startLater) {
  // The fallback logger holds a reference to the world, so it must not be called after the world
  // is gone.
  if (!log) log = [&world](const std::string& line) { world.log().error(line); };
  std::unique_ptr<audio::AudioSystem> backend;
  if (silent) {
    backend = std::make_unique<audio::SilentAudio>(std::move(clipFolder), log);
  } else {
    auto open = [clipFolder](const audio::AudioLogger& logger, std::string& error) {
      return audio::openMixerModule(clipFolder, logger, 32, error);
    };
    backend = std::make_unique<audio::DeferredAudio>(clipFolder, log, std::move(open), !startLater);
  }
  backend->setMasterVolume(masterVolume);
  // The service is a plain pointer taken before ownership moves into the system; the move leaves
  // the backend at the same address, and it lives as long as that system.
  world.setService<audio::AudioSystem>(backend.get());
  return world.addSystem(std::make_unique<AudioEngineSystem>(std::move(backend)));
}

}  // namespace ss
