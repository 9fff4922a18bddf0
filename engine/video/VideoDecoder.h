// Video decoding: reads an MP4 clip with H.264 video frame by frame into RGBA pictures.
// Rules:
//  - Open reads only a local file, with the MP4 demuxer alone (no playlist or list-of-files
//    format can make it open anything else) and the H.264 decoder alone; a file that is not
//    such a clip, or whose decoder cannot start, is refused with one line naming it, and the
//    decoder stays closed.
//  - Clips over kMaxSide pixels on a side are refused: a download cannot make the player
//    allocate pictures of any size it likes.
//  - Next gives frames in presentation order, as RGBA rows from the bottom (the order the
//    renderer uploads), into a buffer the caller owns: once it has the clip's size, nothing is
//    allocated for it again. Times are seconds from the clip's first frame.
//  - Nothing throws; a broken frame in the middle ends the clip with an error.
// One thread at a time (the player's worker).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
 public:
  static constexpr int kMaxSide = 4096;

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  bool Open(const std::filesystem::path& file, std::string* error);
  void Close();
  bool IsOpen() const;

  int Width() const;
  int Height() const;
  double FrameInterval() const;  // seconds between frames, from the stream's rate (1/30 if unknown)

  enum class eResult { Frame, End, Error };
  // The next frame into `rgba` (resized to Width x Height x 4 when it has another size) and its time.
  eResult Next(std::vector<uint8_t>& rgba, double& seconds, std::string* error);
  // Back to the first frame; false (with the reason) when the file cannot seek.
  bool Rewind(std::string* error);

  // Opens the file, decodes its first frame and closes it: true when it is a playable clip.
  static bool Probe(const std::filesystem::path& file, std::string* error);

 private:
  struct State;
  std::unique_ptr<State> m_State;
};

}  // namespace engine
