/*
 * Decodes the H.264 video of an MP4 file into bottom-up RGBA pictures using FFmpeg. Open builds a
 * complete State and installs it only on success, so a non-null m_State is what "open" means. Next
 * then pulls frames from the decoder, feeding it packets when it runs dry, and converts each frame
 * through one reusable picture. Rewind seeks and resets the decoder so that Next can start over,
 * while Probe runs Open and one Next on a temporary decoder.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace engine {

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

struct VideoDecoder::State {
  AVFormatContext* Format = nullptr;
  AVCodecContext* Codec = nullptr;
  AVFrame* Frame = nullptr;
  AVFrame* Rgba = nullptr;  // the converted picture, made once, then flipped into the caller's buffer
  AVPacket* Packet = nullptr;
  SwsContext* Scale = nullptr;
  int Stream = -1;
  double TimeBase = 0;
  double StartSeconds = 0;
  double Interval = 1.0 / 30;
  bool Draining = false;
  std::string Name;

  // Also runs for a State that Open gave up on halfway. Each of these FFmpeg calls accepts a
  // pointer that is still null, so no step has to track how far Open got.
  ~State() {
    sws_freeContext(Scale);
    av_packet_free(&Packet);
    av_frame_free(&Frame);
    av_frame_free(&Rgba);
    avcodec_free_context(&Codec);
    avformat_close_input(&Format);
  }
};

VideoDecoder::VideoDecoder() = default;
// Defaulted here and not in the header, because unique_ptr can delete State only where its
// definition is complete.
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::IsOpen() const { return m_State != nullptr; }
int VideoDecoder::Width() const { return m_State ? m_State->Codec->width : 0; }
int VideoDecoder::Height() const { return m_State ? m_State->Codec->height : 0; }
double VideoDecoder::FrameInterval() const { return m_State ? m_State->Interval : 0; }
void VideoDecoder::Close() { m_State.reset(); }

bool VideoDecoder::Open(const std::filesystem::path& file, std::string* error) {
  Close();
  // Filled as a local and moved into m_State at the end, so every early return below frees what
  // was opened and leaves the decoder closed.
  auto s = std::make_unique<State>();
  s->Name = "\"" + file.string() + "\"";
  auto fail = [&](const std::string& why) {
    if (error) *error = "video " + s->Name + ": " + why;
    return false;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return fail("not a file");
  // This level is global to FFmpeg in the process, not limited to this clip.
  av_log_set_level(AV_LOG_QUIET);  // failures are reported here, once
  // Only the file protocol: a clip never makes the demuxer open anything else.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // Only the MP4 family's demuxer: none that follows playlists or lists of other files.
  const AVInputFormat* mp4 = av_find_input_format("mp4");
  int rc = mp4 ? avformat_open_input(&s->Format, file.c_str(), mp4, &options) : AVERROR_DEMUXER_NOT_FOUND;
  // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
  // success and on failure alike.
  av_dict_free(&options);
  if (rc < 0) return fail("not a video (" + AvError(rc) + ")");
  if ((rc = avformat_find_stream_info(s->Format, nullptr)) < 0) return fail("no stream information (" + AvError(rc) + ")");
  const AVCodec* codec = nullptr;
  s->Stream = av_find_best_stream(s->Format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (s->Stream < 0 || !codec) return fail("no video stream it can decode");
  if (codec->id != AV_CODEC_ID_H264) return fail(std::string("its video is ") + codec->name + ", not H.264");
  AVStream* stream = s->Format->streams[s->Stream];
  s->Codec = avcodec_alloc_context3(codec);
  if (!s->Codec || avcodec_parameters_to_context(s->Codec, stream->codecpar) < 0) return fail("cannot read the codec");
  s->Codec->thread_count = 1;  // the player's worker is the one thread decoding
  if ((rc = avcodec_open2(s->Codec, codec, nullptr)) < 0) return fail("cannot start the decoder (" + AvError(rc) + ")");
  const int w = s->Codec->width, h = s->Codec->height;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
    return fail("a picture of " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1.." +
                std::to_string(kMaxSide) + " pixels a side");
  s->TimeBase = av_q2d(stream->time_base);
  // Stream timestamps need not begin at zero. A start_time of 1024 in units of 1/12800 s gives
  // 0.08 s, which Next subtracts from each frame's time.
  s->StartSeconds = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * s->TimeBase : 0;
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  // The interval is the inverse of the rate: 25/1 gives 0.04 s. A rate of 2000/1 would give 0.0005
  // s, which the range check below replaces with 1/30.
  if (rate.num > 0 && rate.den > 0) s->Interval = av_q2d(av_inv_q(rate));
  if (!(s->Interval > 0.001 && s->Interval < 10)) s->Interval = 1.0 / 30;
  s->Frame = av_frame_alloc();
  s->Packet = av_packet_alloc();
  s->Rgba = av_frame_alloc();
  if (!s->Frame || !s->Packet || !s->Rgba) return fail("out of memory");
  s->Rgba->format = AV_PIX_FMT_RGBA;
  s->Rgba->width = w;
  s->Rgba->height = h;
  // Alignment 0 lets FFmpeg choose, so a row of this picture may be longer than width x 4 bytes.
  if (av_frame_get_buffer(s->Rgba, 0) < 0) return fail("out of memory");
  m_State = std::move(s);
  return true;
}

VideoDecoder::eResult VideoDecoder::Next(std::vector<uint8_t>& rgba, double& seconds, std::string* error) {
  if (!m_State) {
    if (error) *error = "video: no clip open";
    return eResult::Error;
  }
  State& s = *m_State;
  auto fail = [&](const std::string& why) {
    if (error) *error = "video " + s.Name + ": " + why;
    return eResult::Error;
  };
  for (;;) {
    // Asks for output before sending input, since one packet need not yield exactly one frame: the
    // decoder may hold pictures back for reordering.
    int rc = avcodec_receive_frame(s.Codec, s.Frame);
    if (rc == 0) break;
    if (rc == AVERROR_EOF) return eResult::End;
    if (rc != AVERROR(EAGAIN)) return fail("cannot decode a frame (" + AvError(rc) + ")");
    // The drain has already been sent, so there is no more input to offer.
    if (s.Draining) return eResult::End;
    // The decoder wants more input: the next packet of the video stream, or the drain at the end.
    for (;;) {
      rc = av_read_frame(s.Format, s.Packet);
      if (rc == AVERROR_EOF) {
        s.Draining = true;
        // A null packet tells the decoder that input is over. It then hands out the frames it
        // still holds, and the outer loop collects them until AVERROR_EOF.
        avcodec_send_packet(s.Codec, nullptr);
        break;
      }
      if (rc < 0) return fail("cannot read the file (" + AvError(rc) + ")");
      // Packets of other streams, such as sound, are released and skipped. av_read_frame gives a
      // new reference each time, so each path has to unref it.
      if (s.Packet->stream_index != s.Stream) {
        av_packet_unref(s.Packet);
        continue;
      }
      rc = avcodec_send_packet(s.Codec, s.Packet);
      av_packet_unref(s.Packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) return fail("cannot decode a packet (" + AvError(rc) + ")");
      break;
    }
  }
  AVFrame* f = s.Frame;
  const int w = s.Codec->width, h = s.Codec->height;
  if (f->width != w || f->height != h) {
    av_frame_unref(f);
    return fail("the picture size changes inside the clip");
  }
  // Source and target have the same size, so only the pixel format is converted. The context is
  // rebuilt only when its parameters differ from the last call.
  s.Scale = sws_getCachedContext(s.Scale, w, h, static_cast<AVPixelFormat>(f->format), w, h, AV_PIX_FMT_RGBA,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s.Scale) {
    av_frame_unref(f);
    return fail("cannot convert its pictures");
  }
  sws_scale(s.Scale, f->data, f->linesize, 0, h, s.Rgba->data, s.Rgba->linesize);
  // Packed row length in bytes, 5120 for a width of 1280. The source advances by linesize instead,
  // which may include padding.
  const size_t row = static_cast<size_t>(w) * 4;
  // The copy below flips the picture: with h = 4, source row 0 lands in row 3 and row 3 in row 0.
  rgba.resize(row * static_cast<size_t>(h));
  // Rows from the bottom, as the renderer uploads them.
  for (int y = 0; y < h; ++y)
    std::memcpy(rgba.data() + row * static_cast<size_t>(h - 1 - y), s.Rgba->data[0] + s.Rgba->linesize[0] * y, row);
  const int64_t pts = f->best_effort_timestamp;
  // With a time base of 1/12800 and a start of 0.08 s, pts 2048 is 0.16 - 0.08 = 0.08 s.
  seconds = pts != AV_NOPTS_VALUE ? pts * s.TimeBase - s.StartSeconds : 0;
  av_frame_unref(f);
  return eResult::Frame;
}

bool VideoDecoder::Rewind(std::string* error) {
  if (!m_State) return false;
  State& s = *m_State;
  // The backward flag picks a key frame at or before the target, where decoding can begin.
  const int rc = av_seek_frame(s.Format, s.Stream, s.Format->streams[s.Stream]->start_time != AV_NOPTS_VALUE
                                                        ? s.Format->streams[s.Stream]->start_time
                                                        : 0,
                               AVSEEK_FLAG_BACKWARD);
  if (rc < 0) {
    if (error) *error = "video " + s.Name + ": cannot go back to the start (" + AvError(rc) + ")";
    return false;
  }
  // Drops frames left from before the seek and takes the decoder out of its drained state, without
  // which it would refuse new packets.
  avcodec_flush_buffers(s.Codec);
  // If this stayed set, Next would report End the first time the decoder asked for input.
  s.Draining = false;
  return true;
}

bool VideoDecoder::Probe(const std::filesystem::path& file, std::string* error) {
  VideoDecoder d;
  if (!d.Open(file, error)) return false;
  std::vector<uint8_t> rgba;
  double t = 0;
  // Open succeeds without handing out a picture, so one frame is decoded to show that the clip
  // yields any. The local decoder closes itself on return.
  switch (d.Next(rgba, t, error)) {
    case eResult::Frame: return true;
    case eResult::End:
      if (error) *error = "video \"" + file.string() + "\": no frame in it";
      return false;
    case eResult::Error: return false;
  }
  return false;
}

}  // namespace engine
