// Font: a TrueType face baked into one coverage atlas, and the layout of strings into quads.
// Rules:
//  - The atlas holds code points 32..255 (UTF-8 input; anything else draws as '?').
//  - Atlas rows run top to bottom; v in a quad's UVs counts from the first row.
//  - Quads are in the caller's space with y up, sized for the requested pixel size.
//  - Loading never throws: a missing or unreadable file gives one line naming it. So does a
//    file whose tables do not fit in it (a truncated download, say): their extents are checked
//    before stb_truetype, which trusts them, reads any.
//  - The registry maps names (Text::Font) to fonts; an empty or unknown name gets the default,
//    which is the first font registered.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Rect2.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct GlyphQuad {
  Vec2 Min, Max;      // bottom-left and top-right corners
  Vec2 UvMin, UvMax;  // atlas coordinates of Min and Max
};

struct FontAtlas {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // one coverage byte per pixel, Width * Height
};

class Font {
 public:
  struct LoadResult {
    std::shared_ptr<engine::Font> Loaded;
    std::string Error;  // one line naming the file when Loaded is null
  };
  static LoadResult Load(const std::string& path, int bakePixelHeight = 48);
  static LoadResult FromMemory(std::vector<uint8_t> data, const std::string& name, int bakePixelHeight = 48);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return m_Name; }
  const FontAtlas& Atlas() const { return m_Atlas; }
  float LineHeight(float size) const;
  float Ascent(float size) const;
  // Width of the widest line.
  float Measure(std::string_view text, float size) const;
  // Lines split at '\n', each aligned inside rect, the block centred vertically.
  void Layout(std::string_view text, float size, TextAlignment align, Rect2 rect, std::vector<GlyphQuad>& out) const;
  std::vector<GlyphQuad> Layout(std::string_view text, float size, TextAlignment align, Rect2 rect) const;

  static void Register(std::string name, std::shared_ptr<Font> font);
  static Font* Find(std::string_view name);
  static void ClearRegistry();

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  float lineWidth(std::string_view line, float scale) const;

  std::unique_ptr<Impl> m_Impl;
  std::string m_Name;
  FontAtlas m_Atlas;
};

}  // namespace engine
