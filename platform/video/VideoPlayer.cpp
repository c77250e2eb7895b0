#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/files/Files.h"
#include "platform/files/WorkerThreadScope.h"
#include "platform/video/VideoAudioOutput.h"
#include "platform/video/VideoDecoder.h"

namespace ss::video {
namespace {

// Frame times are sums of the stream's time base and the clock is a sum of frame
// deltas; both carry rounding, so "due" allows a microsecond.
constexpr double kTimeSlack = 1e-6;

}  // namespace

// One opened video: the decoder thread on one side of the queue, update() on the other.
struct VideoPlayer::Playback final : DecodeSink {
  Playback(std::string path, std::unique_ptr<VideoDecoder> decoder, const VideoPlayerSettings& settings,
           const Logger& logger)
      : path(std::move(path)),
        decoder(std::move(decoder)),
        headless(settings.headless),
        capacity(std::max<std::size_t>(1, settings.frameQueueCapacity)) {
    if (settings.playAudio && !settings.headless && this->decoder->hasAudio()) {
      audio = std::make_unique<VideoAudioOutput>(logger);
    }
    thread = std::thread([this] {
      // The decoder opens the video through SDL; its per-thread error text goes with the thread.
      files::WorkerThreadScope worker;
      std::string error = this->decoder->run(*this);
      std::lock_guard lock(mutex);
      decoderDone = true;
      decoderError = std::move(error);
      changed.notify_all();
    });
  }

  ~Playback() override {
    stop = true;
    {
      std::lock_guard lock(mutex);
      changed.notify_all();
    }
    thread.join();
  }

  std::vector<std::uint8_t> recycledBuffer() override {
    std::lock_guard lock(mutex);
    if (pool.empty()) {
      return {};
    }
    std::vector<std::uint8_t> buffer = std::move(pool.back());
    pool.pop_back();
    return buffer;
  }

  bool pushFrame(DecodedFrame frame) override {
    std::unique_lock lock(mutex);
    ++framesDecoded;
    lastFrameEnd = std::max(lastFrameEnd, frame.timeSeconds + decoder->frameIntervalSeconds());
    if (headless) {
      changed.notify_all();
      return !stop;
    }
    // When the queue is full, a front frame whose successor is already due would be
    // skipped by update() anyway: drop it so a slow consumer never makes the video lag
    // ever further behind its clock.
    for (;;) {
      if (stop) {
        decoderWaiting = false;
        return false;
      }
      if (queue.size() < capacity) {
        break;
      }
      const double nextTime = queue.size() >= 2 ? queue[1].timeSeconds : frame.timeSeconds;
      if (nextTime <= sharedClock + kTimeSlack) {
        recycle(std::move(queue.front().rgba));
        queue.pop_front();
        continue;
      }
      decoderWaiting = true;
      changed.notify_all();
      changed.wait(lock);
    }
    decoderWaiting = false;
    queue.push_back(std::move(frame));
    changed.notify_all();
    return true;
  }

  void pushAudio(const std::int16_t* samples, std::size_t frames) override {
    audioFramesDecoded += frames;
    if (audio) {
      audio->queue(samples, frames);
    }
  }

  bool stopRequested() const override { return stop; }

  /// Keeps a picture buffer for reuse; called with `mutex` held.
  void recycle(std::vector<std::uint8_t>&& buffer) {
    if (!buffer.empty() && pool.size() < capacity + 2) {
      pool.push_back(std::move(buffer));
    }
  }

  // Fixed after construction.
  const std::string path;
  const std::unique_ptr<VideoDecoder> decoder;
  const bool headless;
  const std::size_t capacity;
  std::unique_ptr<VideoAudioOutput> audio;

  // Shared with the decoder thread, guarded by `mutex`.
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<DecodedFrame> queue;
  std::vector<std::vector<std::uint8_t>> pool;
  std::uint64_t framesDecoded = 0;
  double lastFrameEnd = 0.0;
  double sharedClock = 0.0;     ///< The clock as of the last update().
  bool decoderWaiting = false;  ///< The decoder is blocked until update() makes room.
  bool decoderDone = false;
  std::string decoderError;
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> audioFramesDecoded{0};

  // Caller's thread only.
  double clock = 0.0;
  DecodedFrame current;
  VideoFrame view;
  std::uint64_t framesShown = 0;
  bool started = false;
  bool finished = false;
  bool errorLogged = false;

  std::thread thread;  // last: started once everything above exists
};

VideoPlayer::VideoPlayer(VideoPlayerSettings settings, Logger logger)
    : settings_(settings), logger_(std::move(logger)) {}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::open(const std::string& path) {
  close();
  openFailed_ = false;
  std::string error;
  std::unique_ptr<VideoDecoder> decoder = VideoDecoder::open(path, !settings_.headless, error);
  if (!decoder) {
    openFailed_ = true;
    if (logger_) {
      logger_("video: cannot play '" + path + "': " + error);
    }
    return false;
  }
  playback_ = std::make_unique<Playback>(path, std::move(decoder), settings_, logger_);
  return true;
}

void VideoPlayer::close() { playback_.reset(); }

const VideoFrame* VideoPlayer::update(double realDt) {
  if (!playback_ || playback_->finished) {
    return nullptr;
  }
  Playback& p = *playback_;
  if (!p.started) {
    p.started = true;
    if (p.audio) {
      p.audio->setRunning(true);
    }
  }
  if (std::isfinite(realDt) && realDt > 0.0 && !p.headless) {
    p.clock += realDt;
  }
  bool newFrame = false;
  {
    std::lock_guard lock(p.mutex);
    if (p.decoderDone && !p.errorLogged && !p.decoderError.empty()) {
      p.errorLogged = true;
      if (logger_) {
        logger_("video: '" + p.path + "': " + p.decoderError);
      }
    }
    if (p.headless) {
      p.finished = p.decoderDone;
      return nullptr;
    }
    p.sharedClock = p.clock;
    while (!p.queue.empty() && p.queue.front().timeSeconds <= p.clock + kTimeSlack) {
      p.recycle(std::move(p.current.rgba));
      p.current = std::move(p.queue.front());
      p.queue.pop_front();
      newFrame = true;
    }
    // The decoder must look again: there may be room now, or frames to drop.
    p.decoderWaiting = false;
    p.changed.notify_all();
    p.finished = p.decoderDone && p.queue.empty() && p.clock + kTimeSlack >= p.lastFrameEnd;
  }
  if (p.finished) {
    return nullptr;
  }
  if (p.current.rgba.empty()) {
    return nullptr;
  }
  if (newFrame) {
    ++p.framesShown;
    p.view = VideoFrame{p.current.width,       p.current.height,      p.current.width * 4,
                        p.current.rgba.data(), p.current.timeSeconds, p.current.index};
  }
  return &p.view;
}

bool VideoPlayer::isFinished() const { return !playback_ || playback_->finished; }

double VideoPlayer::durationSeconds() const { return playback_ ? playback_->decoder->durationSeconds() : 0.0; }

double VideoPlayer::positionSeconds() const { return playback_ ? playback_->clock : 0.0; }

std::uint64_t VideoPlayer::framesDecoded() const {
  if (!playback_) {
    return 0;
  }
  std::lock_guard lock(playback_->mutex);
  return playback_->framesDecoded;
}

std::uint64_t VideoPlayer::framesShown() const { return playback_ ? playback_->framesShown : 0; }

std::uint64_t VideoPlayer::audioFramesDecoded() const { return playback_ ? playback_->audioFramesDecoded.load() : 0; }

int VideoPlayer::width() const { return playback_ ? playback_->decoder->width() : 0; }

int VideoPlayer::height() const { return playback_ ? playback_->decoder->height() : 0; }

bool VideoPlayer::hasAudio() const { return playback_ && playback_->decoder->hasAudio(); }

bool VideoPlayer::hasAudioDevice() const { return playback_ && playback_->audio && playback_->audio->hasDevice(); }

void VideoPlayer::waitForDecoder() {
  if (!playback_) {
    return;
  }
  Playback& p = *playback_;
  std::unique_lock lock(p.mutex);
  p.changed.wait(lock, [&] { return p.decoderDone || p.decoderWaiting; });
}

}  // namespace ss::video
