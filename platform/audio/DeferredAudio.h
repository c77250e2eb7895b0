#pragma once
// The sound system while its backend is still being made on a worker. SDL2_mixer and its
// codecs (a few dozen shared libraries) live in a module of their own, loaded and started
// (device opened) by a worker while the first screen is built, so the window's first frame
// does not wait for them. Until the backend is ready, everything asked of it is kept:
// clips load (named and measured as the silent backend does, so their lengths are right at
// once), sources keep their clip, loop, volume, pan, pitch and a play request, one-shots
// are queued (up to kMaxQueuedOneShots), and master volume and pause are held. The frame
// that finds the backend ready hands it all over: the queued one-shots play, sources told
// to play start. Nothing blocks the frame loop: update() only looks whether the worker is
// done. When the module cannot be loaded or started, one line says so and the game goes on
// silently (SilentAudio keeps the time).
//
// Every call is made on the thread that made the object (the game's main thread); only
// the opener runs on the worker.

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"

namespace ss::audio {

class DeferredSource;

class DeferredAudio final : public AudioSystem {
 public:
  /// Makes the backend on the worker: the backend, or null with `error` set to one line.
  /// Lines it logs from the worker are written on the main thread by the next update().
  using Opener = std::function<std::unique_ptr<AudioSystem>(const AudioLogger& logger, std::string& error)>;
  /// One-shots asked for before the backend is ready beyond this many are dropped (as a
  /// mixer drops sounds when every channel is busy).
  static constexpr std::size_t kMaxQueuedOneShots = 32;

  /// Starts `open` on a worker at once, or with `startNow` false when start() is called (the
  /// program holds it until its window has shown the first frame, so that loading the mixer
  /// and its codecs does not compete with making the window). Clips are looked up in `clipFolder`.
  DeferredAudio(std::filesystem::path clipFolder, AudioLogger logger, Opener open, bool startNow = true);
  /// Waits for the worker (bounded by the opener: loading a module and opening a device).
  ~DeferredAudio() override;
  DeferredAudio(const DeferredAudio&) = delete;
  DeferredAudio& operator=(const DeferredAudio&) = delete;

  /// True once the backend has taken over (after the update() that found it ready).
  bool ready() const { return backend_ != nullptr; }
  /// Starts the worker, if it has not started. Everything asked of the system meanwhile is kept
  /// as before the backend is ready.
  void start();
  /// Starts the worker if need be, waits for it and hands over (tests, and runs that step a fixed clock).
  void waitUntilReady();
  /// Waits until the worker is done, without handing over. The program calls it before it
  /// closes the window: SDL's parts must not be started on the worker while the main thread
  /// ends others.
  void waitForWorker();
  /// The backend, once ready (null before).
  AudioSystem* backend() { return backend_.get(); }

  ClipPtr loadClip(const std::string& name) override;
  void playOneShot(const ClipPtr& clip, float volume = 1.0f, float pan = 0.0f) override;
  std::shared_ptr<AudioSource> createSource() override;
  /// Hands over once the worker is done, then advances the backend.
  void update(double realDt) override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return masterVolume_; }
  void setPaused(bool paused) override;
  bool paused() const override { return paused_; }
  bool hasDevice() const override { return backend_ && backend_->hasDevice(); }

  /// The backend's clip for one of this system's clips (null before the backend is ready).
  struct Core;

 private:
  void handOver();
  void writeHeldLines();

  struct Queued {
    ClipPtr clip;
    float volume;
    float pan;
  };
  std::filesystem::path clipFolder_;
  AudioLogger logger_;
  std::thread::id owner_;
  ClipLibrary library_;
  std::shared_ptr<Core> core_;
  std::unique_ptr<AudioSystem> backend_;
  Opener open_;
  bool started_ = false;
  std::future<std::unique_ptr<AudioSystem>> opening_;
  std::vector<Queued> queued_;
  std::vector<std::weak_ptr<DeferredSource>> waitingSources_;
  float masterVolume_ = 1.0f;
  bool paused_ = false;

  std::mutex heldMutex_;
  std::vector<std::string> held_;  // lines logged on the worker, written by update()
};

/// Opens the SDL2_mixer backend from its module (libss_audio_mixer.so; $STEELSHIFT_AUDIO_MODULE
/// names a file) with `mixingChannels` channels; null with `error` when the module cannot be
/// loaded. Safe on a worker: SDL's audio start is taken under sdlAudioLock().
std::unique_ptr<AudioSystem> openMixerModule(const std::filesystem::path& clipFolder, const AudioLogger& logger,
                                             int mixingChannels, std::string& error);

/// SDL counts the users of its audio part without a lock, and the mixer's worker starts it
/// while the main thread may start it for a video's sound: both hold this around
/// SDL_InitSubSystem / SDL_QuitSubSystem(SDL_INIT_AUDIO) and what opens a device.
std::mutex& sdlAudioLock();

}  // namespace ss::audio
