// The screen the game sees: size in pixels and dots per inch (0 when the platform cannot tell).
// The window sets it on start and on resize; headless runs keep the phone-portrait default.
#pragma once

namespace engine {

class Screen {
 public:
  static int Width() { return s_Width; }
  static int Height() { return s_Height; }
  static float Dpi() { return s_Dpi; }
  static void Set(int width, int height, float dpi) {
    s_Width = width;
    s_Height = height;
    s_Dpi = dpi;
  }

 private:
  static inline int s_Width = 540;
  static inline int s_Height = 960;
  static inline float s_Dpi = 0;
};

}  // namespace engine
