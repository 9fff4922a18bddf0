/*
 * Checks a frame's dimensions before trading buffers, so a refused frame leaves everything
 * untouched; clearing zeroes the size but keeps the pixel allocation.
 */
#include "engine/ui/StreamingTexture.h"

namespace engine {

bool StreamingTexture::SwapFrame(int width, int height, std::vector<uint8_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return false;
  m_Pixels.swap(pixels);
  m_Width = width;
  m_Height = height;
  ++m_Version;
  return true;
}

void StreamingTexture::Clear() {
  m_Width = m_Height = 0;
  ++m_Version;
}

}  // namespace engine
