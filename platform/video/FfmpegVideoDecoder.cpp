// The FFmpeg decoder, built as a module of its own (see VideoDecoder.h): only this file
// links FFmpeg, and the program loads it the first time a video plays.
#include "platform/files/Files.h"
#include "platform/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace ss::video {
namespace {

// An unknown code still gives readable text, because av_strerror then writes a generic message;
// its return value can be ignored.
std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

// Returns an opened context the caller must free, or null with `error` set. A failure after
// allocation frees the context here, so callers have nothing to clean up.
AVCodecContext* openCodec(AVStream* stream, const AVCodec* codec, int threads, std::string& error) {
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr) {
    error = "out of memory";
    return nullptr;
  }
  int result = avcodec_parameters_to_context(context, stream->codecpar);
  if (result >= 0) {
    context->thread_count = threads;
    result = avcodec_open2(context, codec, nullptr);
  }
  if (result < 0) {
    error = std::string("cannot open the ") + codec->name + " decoder: " + ffmpegError(result);
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// FFmpeg reads the file through the program's file layer (a plain file on the desktop, the
// package's assets on Android) instead of opening the path itself.
int readPacket(void* opaque, std::uint8_t* into, int bytes) {
  auto* stream = static_cast<files::Stream*>(opaque);
  const std::size_t got = bytes > 0 ? stream->read(into, static_cast<std::size_t>(bytes)) : 0;
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

// AVSEEK_SIZE is a question, not a move: FFmpeg wants the total length and the position must stay
// put, so it is answered before the switch. AVSEEK_FORCE is only a hint bit and is masked off, or
// the cases below would not match.
std::int64_t seekStream(void* opaque, std::int64_t offset, int whence) {
  auto* stream = static_cast<files::Stream*>(opaque);
  if (whence & AVSEEK_SIZE) return stream->size();
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      return stream->seek(offset, files::Stream::From::Start);
    case SEEK_CUR:
      return stream->seek(offset, files::Stream::From::Current);
    case SEEK_END:
      return stream->seek(offset, files::Stream::From::End);
    default:
      return -1;
  }
}

constexpr int kReadBufferBytes = 64 * 1024;

}  // namespace

// Decodes one file in a single forward pass: open() builds the whole FFmpeg chain or returns null,
// then run() pushes pictures and sound into the sink until the end or a stop. Nothing here
// rewinds, and run() leaves the codecs drained, so another pass needs a new decoder.
class FfmpegVideoDecoder final : public VideoDecoder {
 public:
  static std::unique_ptr<FfmpegVideoDecoder> open(std::unique_ptr<files::Stream> file, bool convertPictures,
                                                  std::string& error);
  ~FfmpegVideoDecoder() override;
  double durationSeconds() const override { return duration_; }
  int width() const override;
  int height() const override;
  double frameIntervalSeconds() const override { return frameInterval_; }
  bool hasAudio() const override { return audio_ != nullptr; }
  std::string run(DecodeSink& sink) override;

 private:
  FfmpegVideoDecoder() = default;
  bool receiveVideo(DecodeSink& sink, std::string& error);
  void receiveAudio(DecodeSink& sink);
  bool deliverPicture(DecodeSink& sink, AVFrame* frame, std::string& error);
  void flushResampler(DecodeSink& sink);
  // FFmpeg holds a raw pointer to this stream through io_, so it must outlive io_. It does, since
  // members are destroyed after the destructor's body has run.
  std::unique_ptr<files::Stream> file_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVFrame* frame_ = nullptr;
  int videoStream_ = -1;
  // Stays -1 unless both the audio codec and the resampler are ready, so a packet matching it
  // guarantees that audio_ and resampler_ are set.
  int audioStream_ = -1;
  bool convertPictures_ = true;
  double duration_ = 0.0;
  double frameInterval_ = 1.0 / 25.0;
  double timeBase_ = 0.0;
  std::int64_t startPts_ = 0;
  // Time of the last delivered picture in seconds; negative means none has been delivered yet.
  double lastFrameTime_ = -1.0;
  std::uint64_t framesOut_ = 0;
  // Scratch space for resampled sound, overwritten by the next audio frame, so the pointer given
  // to pushAudio does not stay valid beyond that.
  std::vector<std::int16_t> samples_;
};

// Each early return destroys the half-built decoder, whose destructor copes with members that are
// still null. That is why every resource is stored in the decoder as soon as it exists.
std::unique_ptr<FfmpegVideoDecoder> FfmpegVideoDecoder::open(std::unique_ptr<files::Stream> file, bool convertPictures,
                                                             std::string& error) {
  std::unique_ptr<FfmpegVideoDecoder> decoder(new FfmpegVideoDecoder());
  decoder->convertPictures_ = convertPictures;
  decoder->file_ = std::move(file);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferBytes));
  decoder->io_ =
      buffer ? avio_alloc_context(buffer, kReadBufferBytes, 0, decoder->file_.get(), readPacket, nullptr, seekStream)
             : nullptr;
  decoder->format_ = decoder->io_ ? avformat_alloc_context() : nullptr;
  if (decoder->format_ == nullptr) {
    // Until avio_alloc_context succeeds, nothing owns the buffer. Once io_ exists, the destructor
    // frees the buffer through it, so freeing it here as well would be a double free.
    if (decoder->io_ == nullptr) av_free(buffer);
    error = "out of memory";
    return nullptr;
  }
  decoder->format_->pb = decoder->io_;
  decoder->format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  const std::string label = decoder->file_->label();
  // On failure this call frees the format context and nulls the pointer, so the destructor's close
  // does nothing; io_ is custom and remains ours to free.
  int result = avformat_open_input(&decoder->format_, label.c_str(), nullptr, nullptr);
  if (result < 0) {
    error = ffmpegError(result);
    return nullptr;
  }
  result = avformat_find_stream_info(decoder->format_, nullptr);
  if (result < 0) {
    error = "cannot read stream information: " + ffmpegError(result);
    return nullptr;
  }
  const AVCodec* videoCodec = nullptr;
  decoder->videoStream_ = av_find_best_stream(decoder->format_, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
  if (decoder->videoStream_ < 0 || videoCodec == nullptr) {
    error = "no decodable video stream";
    return nullptr;
  }
  AVStream* videoStream = decoder->format_->streams[decoder->videoStream_];
  decoder->video_ = openCodec(videoStream, videoCodec, 2, error);
  if (decoder->video_ == nullptr) {
    return nullptr;
  }
  if (decoder->video_->width <= 0 || decoder->video_->height <= 0) {
    error = "the video stream has no picture size";
    return nullptr;
  }
  decoder->timeBase_ = av_q2d(videoStream->time_base);
  // Many files do not start at timestamp 0; subtracting this makes the first picture's time come
  // out near zero.
  decoder->startPts_ = videoStream->start_time == AV_NOPTS_VALUE ? 0 : videoStream->start_time;
  // The average rate is preferred, with the stream's base rate as fallback. With neither, the
  // interval keeps its default of 1/25 s. A rate of 30000/1001 gives about 0.03337 s.
  AVRational rate = videoStream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) {
    rate = videoStream->r_frame_rate;
  }
  if (rate.num > 0 && rate.den > 0) {
    decoder->frameInterval_ = 1.0 / av_q2d(rate);
  }
  // The container's duration counts in AV_TIME_BASE units (microseconds), so 12500000 becomes 12.5
  // s; the stream's own duration counts in its time base instead. If neither is known, the
  // duration stays 0.
  if (decoder->format_->duration != AV_NOPTS_VALUE && decoder->format_->duration > 0) {
    decoder->duration_ = static_cast<double>(decoder->format_->duration) / AV_TIME_BASE;
  } else if (videoStream->duration != AV_NOPTS_VALUE && videoStream->duration > 0) {
    decoder->duration_ = static_cast<double>(videoStream->duration) * decoder->timeBase_;
  }

  // Sound is optional: a file whose audio cannot be decoded still plays its pictures.
  const AVCodec* audioCodec = nullptr;
  const int audioStream =
      av_find_best_stream(decoder->format_, AVMEDIA_TYPE_AUDIO, -1, decoder->videoStream_, &audioCodec, 0);
  if (audioStream >= 0 && audioCodec != nullptr) {
    std::string audioError;
    decoder->audio_ = openCodec(decoder->format_->streams[audioStream], audioCodec, 1, audioError);
    if (decoder->audio_ != nullptr) {
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      // Some files give only a channel count. The resampler needs to know which speaker each
      // channel is, so the usual layout for that count is filled in, for example stereo for 2.
      if (decoder->audio_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&decoder->audio_->ch_layout, decoder->audio_->ch_layout.nb_channels);
      }
      const int ok =
          swr_alloc_set_opts2(&decoder->resampler_, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &decoder->audio_->ch_layout,
                              decoder->audio_->sample_fmt, decoder->audio_->sample_rate, 0, nullptr);
      // Dropping both objects together makes hasAudio() false and leaves audioStream_ at -1, so
      // run() skips the sound packets.
      if (ok < 0 || swr_init(decoder->resampler_) < 0) {
        swr_free(&decoder->resampler_);
        avcodec_free_context(&decoder->audio_);
      } else {
        decoder->audioStream_ = audioStream;
      }
    }
  }
  decoder->frame_ = av_frame_alloc();
  if (decoder->frame_ == nullptr) {
    error = "out of memory";
    return nullptr;
  }
  return decoder;
}

// The buffer is freed through io_->buffer because FFmpeg may have replaced the one allocated in
// open(). The format context goes before io_, which it reads through.
FfmpegVideoDecoder::~FfmpegVideoDecoder() {
  av_frame_free(&frame_);
  sws_freeContext(scaler_);
  swr_free(&resampler_);
  avcodec_free_context(&audio_);
  avcodec_free_context(&video_);
  avformat_close_input(&format_);  // leaves a stream of our own open
  if (io_ != nullptr) av_freep(&io_->buffer);
  avio_context_free(&io_);
}

int FfmpegVideoDecoder::width() const { return video_->width; }
int FfmpegVideoDecoder::height() const { return video_->height; }

// Stamps one decoded picture and hands it to the sink. Returns false when the sink wants no more
// or when conversion fails; only the latter sets `error`.
bool FfmpegVideoDecoder::deliverPicture(DecodeSink& sink, AVFrame* frame, std::string& error) {
  // A picture without a timestamp follows the previous one by one frame interval, or starts at 0
  // if it is the first. With a timestamp, 3600 ticks past the start at a time base of 1/90000 give
  // 0.04 s.
  double time = lastFrameTime_ < 0.0 ? 0.0 : lastFrameTime_ + frameInterval_;
  if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
    time = static_cast<double>(frame->best_effort_timestamp - startPts_) * timeBase_;
  }
  lastFrameTime_ = time;
  DecodedFrame out;
  out.timeSeconds = time;
  out.width = frame->width;
  out.height = frame->height;
  out.index = framesOut_++;
  // Without conversion `rgba` is left as it was constructed, but time, size and index still reach
  // the sink.
  if (convertPictures_) {
    // Reuses the scaler while size and format stay the same and replaces it when they change
    // mid-stream. Source and target sizes are equal, so only the pixel format is converted.
    scaler_ =
        sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                             frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
      error = "cannot convert pictures of this format to RGBA";
      return false;
    }
    out.rgba = sink.recycledBuffer();
    // Four bytes per pixel with no row padding: 1920 x 1080 takes 8294400 bytes. The stride below
    // must match this.
    out.rgba.resize(static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height) * 4);
    std::uint8_t* planes[1] = {out.rgba.data()};
    const int strides[1] = {frame->width * 4};
    sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
  }
  return sink.pushFrame(std::move(out));
}

// One packet may yield no picture or several, since codecs hold frames back to reorder them.
// Emptying the decoder each time keeps it ready to accept the next packet.
bool FfmpegVideoDecoder::receiveVideo(DecodeSink& sink, std::string& error) {
  while (avcodec_receive_frame(video_, frame_) >= 0) {
    const bool goOn = deliverPicture(sink, frame_, error);
    av_frame_unref(frame_);
    if (!goOn) {
      return false;
    }
  }
  return true;
}

void FfmpegVideoDecoder::receiveAudio(DecodeSink& sink) {
  while (avcodec_receive_frame(audio_, frame_) >= 0) {
    // An upper bound that includes samples the resampler still holds, so the output cannot
    // overrun. 1024 samples at 48000 Hz become about 941 at 44100 Hz; the buffer needs two values
    // per sample for interleaved stereo.
    const int capacity = swr_get_out_samples(resampler_, frame_->nb_samples);
    if (capacity > 0) {
      samples_.resize(static_cast<std::size_t>(capacity) * 2);
      std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples_.data())};
      const int produced = swr_convert(resampler_, out, capacity,
                                       const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
      if (produced > 0) {
        sink.pushAudio(samples_.data(), static_cast<std::size_t>(produced));
      }
    }
    av_frame_unref(frame_);
  }
}

// Rate conversion keeps a few samples back. Passing null input releases that tail, so this must
// come after the last audio frame or the end of the sound would be lost.
void FfmpegVideoDecoder::flushResampler(DecodeSink& sink) {
  const int capacity = swr_get_out_samples(resampler_, 0);
  if (capacity <= 0) {
    return;
  }
  samples_.resize(static_cast<std::size_t>(capacity) * 2);
  std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples_.data())};
  const int produced = swr_convert(resampler_, out, capacity, nullptr, 0);
  if (produced > 0) {
    sink.pushAudio(samples_.data(), static_cast<std::size_t>(produced));
  }
}

// Returns an empty string after a clean pass. A text does not always mean that playback failed:
// skipped packets are reported the same way.
std::string FfmpegVideoDecoder::run(DecodeSink& sink) {
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) {
    return "out of memory";
  }
  std::string error;
  int damagedPackets = 0;
  bool goOn = true;
  while (goOn && !sink.stopRequested()) {
    const int result = av_read_frame(format_, packet);
    if (result == AVERROR_EOF) {
      break;
    }
    if (result < 0) {
      error = "reading stopped early: " + ffmpegError(result);
      break;
    }
    if (packet->stream_index == videoStream_) {
      // A rejected packet is counted and decoding goes on, so local damage does not end the video.
      if (avcodec_send_packet(video_, packet) < 0) {
        ++damagedPackets;
      }
      goOn = receiveVideo(sink, error);
    } else if (packet->stream_index == audioStream_) {
      if (avcodec_send_packet(audio_, packet) < 0) {
        ++damagedPackets;
      }
      receiveAudio(sink);
    }
    // Each read hands over a new reference to the packet's data, which has to be released before
    // the next read.
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  // Also reached after a read error, so pictures and sound decoded up to that point are still
  // delivered. A stop skips it, as the sink wants nothing more.
  if (goOn && !sink.stopRequested()) {
    // Drain what the decoders still hold.
    avcodec_send_packet(video_, nullptr);
    receiveVideo(sink, error);
    if (audio_ != nullptr) {
      avcodec_send_packet(audio_, nullptr);
      receiveAudio(sink);
      flushResampler(sink);
    }
  }
  // A read or conversion error takes precedence over the count of damaged packets.
  if (error.empty() && damagedPackets > 0) {
    error = std::to_string(damagedPackets) + " damaged packet(s) skipped";
  }
  return error;
}

}  // namespace ss::video

// C linkage and default visibility keep the symbol findable by its plain name when the module is
// loaded. Takes ownership of `file` even on failure; the caller owns the returned decoder. Null
// means failure, with the reason in `*error`, which must point to a string.
extern "C" __attribute__((visibility("default"))) ss::video::VideoDecoder* steelshiftOpenVideoDecoder(
    ss::files::Stream* file, bool convertPictures, std::string* error) {
  return ss::video::FfmpegVideoDecoder::open(std::unique_ptr<ss::files::Stream>(file), convertPictures, *error)
      .release();
}
