// A picture whose pixels change while it is shown (video frames), for an Image to draw.
// Rules:
//  - Pixels are RGBA, rows from the bottom (the order the renderer uploads), Width x Height x 4.
//  - SwapFrame trades buffers with the caller instead of copying: a producer that keeps handing
//    back the buffer it got allocates nothing once every buffer has its size.
//  - Version rises by one with each change (a frame or a clear), never falling, so the renderer
//    uploads only what is new. Without a frame (HasFrame false) an Image draws nothing.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class StreamingTexture {
 public:
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  uint64_t Version() const { return m_Version; }
  bool HasFrame() const { return m_Width > 0; }
  const std::vector<uint8_t>& Pixels() const { return m_Pixels; }

  // Takes `pixels` (width x height x 4 bytes) as the new frame and gives the previous buffer back.
  // A buffer of the wrong size is refused: false, nothing changes.
  bool SwapFrame(int width, int height, std::vector<uint8_t>& pixels);
  // Back to no frame (the buffer is kept for the next one).
  void Clear();

 private:
  int m_Width = 0, m_Height = 0;
  uint64_t m_Version = 0;
  std::vector<uint8_t> m_Pixels;
};

}  // namespace engine
