/*
 * Stands in for a sound backend while a worker makes it. start runs the opener through std::async;
 * update polls the future, and handOver then takes the backend, passes on the held settings, plays
 * the queued one-shots and connects the waiting sources. From then on calls are forwarded, with
 * clips mapped by Core::resolve to the backend's own. Log lines from the worker cross threads
 * through held_, under heldMutex_.
 */
#include "platform/audio/DeferredAudio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#ifdef STEELSHIFT_MIXER_LINKED
#include "platform/audio/MixerAudio.h"
#else
#include "platform/audio/MixerAudioModule.h"
#endif
#include "platform/audio/SilentAudio.h"
#include "platform/files/Files.h"
#include "platform/files/WorkerThreadScope.h"
#include "platform/files/Module.h"

namespace ss::audio {

/// What the system's clips and sources share: the backend once it has taken over. Sources
/// hold it weakly, so a source outliving the system goes quiet.
struct DeferredAudio::Core {
  // Not owned: it points at what DeferredAudio::backend_ holds, and is null until handOver sets
  // it.
  AudioSystem* backend = nullptr;

  /// The backend's own clip behind one of ours, loaded the first time it is asked for.
  struct Slot {
    ClipPtr backendClip;
    // Set even when the load gave null, so a clip the backend cannot load is tried once and not at
    // every play.
    bool loaded = false;
  };

  ClipPtr resolve(const ClipPtr& clip) const {
    if (!backend || !clip || !clip->native) return nullptr;
    // The cast relies on native holding a Slot, which the decoder in the DeferredAudio constructor
    // puts there. A clip made by another audio system must not be passed in.
    auto* slot = static_cast<Slot*>(clip->native.get());
    if (!slot->loaded) {
      slot->backendClip = backend->loadClip(clip->name);
      slot->loaded = true;
    }
    return slot->backendClip;
  }
};

namespace {

// NaN is tested first because std::clamp would hand it back unchanged. With low at -1, a pan of -3
// becomes -1 and NaN becomes 0, the centre.
float clampUnit(float value, float low) { return std::isnan(value) ? 0.0f : std::clamp(value, low, 1.0f); }

}  // namespace

/// A source that keeps what it is told until the backend is ready, then drives a backend
/// source of its own.
class DeferredSource final : public AudioSource {
 public:
  explicit DeferredSource(std::weak_ptr<DeferredAudio::Core> core) : core_(std::move(core)) {}

  void setClip(ClipPtr clip) override {
    // This also drops a pending play request, so play must be called again after a change of clip.
    stop();
    clip_ = std::move(clip);
    if (real_)
      if (auto core = core_.lock()) real_->setClip(core->resolve(clip_));
  }
  const ClipPtr& clip() const override { return clip_; }
  void play() override {
    if (real_) {
      if (!core_.expired()) real_->play();
      return;
    }
    // Without a clip the request is not kept, and setting one later does not start the source.
    playRequested_ = clip_ != nullptr;
  }
  void stop() override {
    playRequested_ = false;
    if (real_) real_->stop();
  }
  // Before the backend is ready this reports the request itself, so even a short clip counts as
  // playing until stop or connect.
  bool isPlaying() const override { return real_ ? !core_.expired() && real_->isPlaying() : playRequested_; }
  void setLoop(bool loop) override {
    loop_ = loop;
    if (real_) real_->setLoop(loop);
  }
  bool loop() const override { return loop_; }
  void setVolume(float volume) override {
    volume_ = clampUnit(volume, 0.0f);
    if (real_) real_->setVolume(volume_);
  }
  float volume() const override { return volume_; }
  void setPan(float pan) override {
    pan_ = clampUnit(pan, -1.0f);
    if (real_) real_->setPan(pan_);
  }
  float pan() const override { return pan_; }
  void setPitch(float pitch) override {
    pitch_ = clampPitch(pitch);
    if (real_) real_->setPitch(pitch_);
  }
  float pitch() const override { return pitch_; }

  /// Takes a backend source and gives it everything told so far; starts it when asked to play.
  void connect(DeferredAudio::Core& core) {
    real_ = core.backend->createSource();
    real_->setClip(core.resolve(clip_));
    real_->setLoop(loop_);
    real_->setVolume(volume_);
    real_->setPan(pan_);
    real_->setPitch(pitch_);
    // Play comes last so that the sound starts with its clip, loop, volume, pan and pitch already
    // in place.
    if (playRequested_) real_->play();
    playRequested_ = false;
  }

 private:
  std::weak_ptr<DeferredAudio::Core> core_;
  std::shared_ptr<AudioSource> real_;
  ClipPtr clip_;
  float volume_ = 1.0f;
  float pan_ = 0.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playRequested_ = false;
};

// The folder is copied into clipFolder_ before it is moved into library_, because handOver may
// need it for SilentAudio. The worker starts in the body, once the members it relies on are built.
DeferredAudio::DeferredAudio(std::filesystem::path clipFolder, AudioLogger logger, Opener open, bool startNow)
    : clipFolder_(clipFolder),
      logger_(std::move(logger)),
      owner_(std::this_thread::get_id()),
      library_(
          std::move(clipFolder),
          [](const std::string& name, const std::filesystem::path& file, std::string& error) -> ClipPtr {
            // Named and measured now; the backend loads its samples once it is ready.
            ClipPtr measured = measureClip(name, file, error);
            if (!measured) return nullptr;
            // The measured clip is copied so that the copy's native can carry a fresh Slot.
            auto clip = std::make_shared<AudioClip>(*measured);
            clip->native = std::make_shared<Core::Slot>();
            return clip;
          },
          logger_),
      core_(std::make_shared<Core>()),
      open_(std::move(open)) {
  if (startNow) start();
}

void DeferredAudio::start() {
  // A flag is needed because opening_ turns invalid again after handOver; testing the future would
  // let a later call launch a second worker.
  if (started_) return;
  started_ = true;
  AudioLogger workerLog = [this](const std::string& line) {
    // The backend may keep this logger after the handover: lines from the owner's thread go
    // straight out, those from other threads wait for writeHeldLines.
    if (std::this_thread::get_id() == owner_) {
      if (logger_) logger_(line);
      return;
    }
    std::lock_guard lock(heldMutex_);
    held_.push_back(line);
  };
  opening_ = std::async(std::launch::async, [open = std::move(open_), workerLog]() -> std::unique_ptr<AudioSystem> {
    files::WorkerThreadScope worker;
    std::string error;
    std::unique_ptr<AudioSystem> backend = open ? open(workerLog, error) : nullptr;
    // An empty opener also ends here; it leaves error empty, so the line says "no sound backend".
    if (!backend)
      workerLog("audio: " + (error.empty() ? std::string("no sound backend") : error) +
                "; the game goes on without sound");
    return backend;
  });
}

DeferredAudio::~DeferredAudio() {
  if (opening_.valid()) opening_.wait();  // the worker logs through this object
  writeHeldLines();
  queued_.clear();
  core_.reset();  // sources still alive go quiet
}

void DeferredAudio::waitForWorker() {
  if (opening_.valid()) opening_.wait();
}

void DeferredAudio::waitUntilReady() {
  if (backend_) return;
  start();
  if (opening_.valid()) opening_.wait();
  handOver();
}

void DeferredAudio::writeHeldLines() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(heldMutex_);
    // Swapping empties held_ and frees the mutex before the logger runs, so the worker can go on
    // logging while the lines are written.
    lines.swap(held_);
  }
  if (logger_)
    for (const std::string& line : lines) logger_(line);
}

void DeferredAudio::handOver() {
  if (backend_ || !opening_.valid()) return;
  // get() would block on an unfinished worker, so update checks for readiness and waitUntilReady
  // waits before calling this. It also empties the future, which can be read only once.
  backend_ = opening_.get();
  writeHeldLines();
  // Without a module there is no sound (a mixer without a device is silent by itself).
  if (!backend_) backend_ = std::make_unique<SilentAudio>(clipFolder_, logger_);
  core_->backend = backend_.get();
  // The master volume is set before the queue is played, so the queued sounds start at the right
  // loudness.
  backend_->setMasterVolume(masterVolume_);
  backend_->setPaused(paused_);
  for (const Queued& q : queued_) backend_->playOneShot(core_->resolve(q.clip), q.volume, q.pan);
  queued_.clear();
  // Sources the game has dropped in the meantime fail to lock and are skipped.
  for (const auto& weak : waitingSources_)
    if (auto source = weak.lock()) source->connect(*core_);
  waitingSources_.clear();
}

ClipPtr DeferredAudio::loadClip(const std::string& name) { return library_.load(name); }

void DeferredAudio::playOneShot(const ClipPtr& clip, float volume, float pan) {
  if (!clip) return;
  if (backend_) {
    backend_->playOneShot(core_->resolve(clip), volume, pan);
    return;
  }
  // When the queue is full the earliest requests stay and the new one is lost.
  if (queued_.size() < kMaxQueuedOneShots) queued_.push_back({clip, volume, pan});
}

std::shared_ptr<AudioSource> DeferredAudio::createSource() {
  auto source = std::make_shared<DeferredSource>(core_);
  // The waiting list holds the source weakly, so the caller alone decides how long it lives.
  if (backend_)
    source->connect(*core_);
  else
    waitingSources_.push_back(source);
  return source;
}

void DeferredAudio::update(double realDt) {
  writeHeldLines();
  if (!backend_ && opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    handOver();
  // In the frame of the handover the new backend is advanced too, by the same realDt.
  if (backend_) backend_->update(realDt);
}

void DeferredAudio::setMasterVolume(float volume) {
  masterVolume_ = clampUnit(volume, 0.0f);
  if (backend_) backend_->setMasterVolume(masterVolume_);
}

void DeferredAudio::setPaused(bool paused) {
  paused_ = paused;
  if (backend_) backend_->setPaused(paused);
}

std::mutex& sdlAudioLock() {
  // The worker and the main thread may both arrive here first; the language guarantees that a
  // local static is built once, with the other thread waiting.
  static std::mutex lock;
  return lock;
}

std::unique_ptr<AudioSystem> openMixerModule(const std::filesystem::path& clipFolder, const AudioLogger& logger,
                                             int mixingChannels, std::string& error) {
#ifdef STEELSHIFT_MIXER_LINKED
  (void)error;
  std::lock_guard lock(sdlAudioLock());
  return std::make_unique<MixerAudio>(clipFolder, logger, mixingChannels);
#else
  const files::ModuleSearch search{"libss_audio_mixer.so", "STEELSHIFT_AUDIO_MODULE",
                                   STEELSHIFT_AUDIO_MODULE_INSTALL_DIR, STEELSHIFT_AUDIO_MODULE_BUILD_PATH};
  auto open = reinterpret_cast<OpenMixerAudioFunction>(files::openModuleEntry(search, kOpenMixerAudioSymbol, error));
  if (!open) {
    error = "no sound mixer: " + error;
    return nullptr;
  }
  // The lock is taken only after the module has loaded, so a main thread that needs SDL audio
  // waits for the device to open but not for the libraries.
  std::lock_guard lock(sdlAudioLock());
  return std::unique_ptr<AudioSystem>(open(&clipFolder, &logger, mixingChannels));
#endif
}

}  // namespace ss::audio
