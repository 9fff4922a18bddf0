/*
 * Checks a TrueType file, bakes its glyphs once at a single pixel height, and answers size and
 * layout queries by scaling the baked numbers. Load only reads the bytes; FromMemory finds the
 * font's offset, runs TablesFault, lets stb_truetype parse the data, and then bakes into a growing
 * atlas. Measure and Layout share the same decoding, glyph lookup and line width, so text is
 * aligned by the width it is drawn with. The name registry is separate static state that loading
 * does not touch; callers register a font themselves.
 */
#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {
namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = 224;  // 32..255
constexpr int kFallback = '?';

// Next code point of a UTF-8 string; malformed bytes read as the fallback.
int NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned c = byte(i++);
  if (c < 0x80) return static_cast<int>(c);
  // The lead byte tells how many continuation bytes follow. A continuation byte in lead position,
  // 0x80 to 0xBF, gives -1 and reads as the fallback.
  int extra = c >= 0xF0 ? 3 : (c >= 0xE0 ? 2 : (c >= 0xC0 ? 1 : -1));
  if (extra < 0) return kFallback;
  // Strips the length bits from the lead byte. For C3 A9, extra is 1, so C3 & 1F = 3, and the loop
  // makes 3 << 6 | 29 = E9, code point 233.
  unsigned cp = c & (0x3Fu >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call decodes it on its own and a valid
    // character after a broken one survives. The lead byte was already taken, so callers still
    // move forward.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kFallback;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return static_cast<int>(cp);
}

// Maps a code point to its slot in the baked table: 'A' (65) gives 33, while 8364 is out of range
// and gives the slot of '?', 31.
int GlyphIndex(int cp) { return (cp >= kFirstChar && cp < kFirstChar + kCharCount) ? cp - kFirstChar : kFallback - kFirstChar; }

// A vector rather than a map, because Find falls back to the first entry and so depends on
// registration order.
std::vector<std::pair<std::string, std::shared_ptr<Font>>>& Registry() {
  static std::vector<std::pair<std::string, std::shared_ptr<Font>>> s_Fonts;
  return s_Fonts;
}

// Font files are big-endian, so the high byte comes first. Neither reader checks bounds; callers
// must have done so.
uint32_t U16(const std::vector<uint8_t>& d, size_t at) { return static_cast<uint32_t>(d[at] << 8 | d[at + 1]); }
uint32_t U32(const std::vector<uint8_t>& d, size_t at) { return U16(d, at) << 16 | U16(d, at + 2); }

// stb_truetype trusts the file: a table that ends past the end of the data is read past it.
// This checks what stbtt_InitFont and the glyph baking read before they run: the table
// directory, every table's extent, and inside the tables the fields and lists they index by.
// Returns why the font is unusable, or an empty string.
std::string TablesFault(const std::vector<uint8_t>& d, size_t font) {
  const size_t size = d.size();
  // Written as a subtraction so that a huge offset plus length cannot wrap around; testing at >
  // size first keeps size - at from wrapping too.
  auto past = [&](size_t at, size_t n) { return at > size || n > size - at; };
  if (past(font, 12)) return "the table directory is cut short";
  const size_t count = U16(d, font + 4);
  // Each record takes 16 bytes: the tag at 0, the table's offset at 8 and its length at 12. The
  // lookups below rely on this check, since they read every record without testing again.
  if (past(font + 12, count * 16)) return "the table directory is cut short";
  struct Table {
    size_t At = 0, Length = 0;
    bool Found = false;
  };
  auto table = [&](const char* tag) {
    Table t;
    for (size_t i = 0; i < count && !t.Found; ++i) {
      const size_t record = font + 12 + i * 16;
      if (std::memcmp(&d[record], tag, 4) == 0) t = {U32(d, record + 8), U32(d, record + 12), true};
    }
    return t;
  };
  // Runs over the whole directory before any table is opened, so later reads need only be checked
  // against their table's own length.
  for (size_t i = 0; i < count; ++i) {
    const size_t record = font + 12 + i * 16;
    if (past(U32(d, record + 8), U32(d, record + 12)))
      return "table " + std::string(reinterpret_cast<const char*>(&d[record]), 4) + " ends past the end of the file";
  }
  // The smallest length each table needs for the fields read from it.
  const std::pair<const char*, size_t> needed[] = {{"head", 54}, {"hhea", 36}, {"maxp", 6},
                                                   {"cmap", 4},  {"hmtx", 0},  {"loca", 0}, {"glyf", 0}};
  // A length of 0 asks only that the table exists; the sizes of hmtx, loca and glyf depend on
  // counts read further down.
  for (const auto& [tag, length] : needed) {
    const Table t = table(tag);
    if (!t.Found) return std::string("no ") + tag + " table";
    if (t.Length < length) return std::string("table ") + tag + " is too short";
  }
  const Table head = table("head"), hhea = table("hhea"), maxp = table("maxp"), cmap = table("cmap");
  const Table hmtx = table("hmtx"), loca = table("loca"), glyf = table("glyf");
  // These fields are the last bytes the minimum lengths guarantee: 4 + 2 = 6 for maxp and 34 + 2 =
  // 36 for hhea.
  const size_t glyphs = U16(d, maxp.At + 4), metrics = U16(d, hhea.At + 34);
  // Long metrics, then a bearing for each glyph past them.
  if (hmtx.Length < 4 * metrics + 2 * (glyphs > metrics ? glyphs - metrics : 0))
    return "table hmtx is too short for its metrics";
  const bool longOffsets = U16(d, head.At + 50) != 0;
  // There is one more offset than glyphs, since a glyph ends where the next begins. With 100
  // glyphs, short offsets need 202 bytes and long ones 404.
  if (loca.Length < (glyphs + 1) * (longOffsets ? 4 : 2)) return "table loca is too short for its glyphs";
  for (size_t g = 0; g <= glyphs; ++g) {
    // Short offsets are stored halved, hence the doubling. An offset equal to the table's length
    // passes, as the end of the last glyph sits there.
    const size_t at = longOffsets ? U32(d, loca.At + g * 4) : size_t{2} * U16(d, loca.At + g * 2);
    if (at > glyf.Length) return "glyph " + std::to_string(g) + " lies past the end of table glyf";
  }
  const size_t maps = U16(d, cmap.At + 2);
  if (cmap.Length < 4 + maps * 8) return "table cmap is too short for its encodings";
  for (size_t i = 0; i < maps; ++i) {
    const size_t sub = U32(d, cmap.At + 4 + i * 8 + 4);
    // Eight bytes cover the format and either place from which the length is read below.
    if (sub > cmap.Length || cmap.Length - sub < 8) return "a cmap encoding lies past the end of its table";
    const uint32_t format = U16(d, cmap.At + sub);
    const size_t length = format >= 8 ? U32(d, cmap.At + sub + 4) : U16(d, cmap.At + sub + 2);
    if (length > cmap.Length - sub) return "a cmap encoding ends past the end of its table";
  }
  return {};
}

}  // namespace

// info points into data rather than copying it, so the bytes must live, unmoved, as long as the
// font does. Keeping both in one heap object ensures that when the owning pointer moves.
struct Font::Impl {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  stbtt_bakedchar baked[kCharCount]{};
  int bakePx = 48;
  float unitScale = 1;  // font units -> bake pixels
  float ascent = 0, descent = 0, lineGap = 0;  // bake pixels
};

Font::Font(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

Font::LoadResult Font::Load(const std::string& path, int bakePixelHeight) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, "cannot read font file: " + path};
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {nullptr, "cannot read font file: " + path};
  return FromMemory(std::move(data), path, bakePixelHeight);
}

Font::LoadResult Font::FromMemory(std::vector<uint8_t> data, const std::string& name, int bakePixelHeight) {
  auto impl = std::make_unique<Impl>();
  impl->data = std::move(data);
  // Bounds the bake height, so a request of 0 bakes at 8 and one of 1000 at 256. Later scaling
  // divides by this value, so it must not be zero.
  impl->bakePx = std::clamp(bakePixelHeight, 8, 256);
  const unsigned char* bytes = impl->data.data();
  // A collection's header is read before its first font: 12 bytes, and the font's offset at 12.
  const bool collection = impl->data.size() >= 4 && std::memcmp(bytes, "ttcf", 4) == 0;
  int offset = impl->data.size() >= (collection ? 16 : 12) ? stbtt_GetFontOffsetForIndex(bytes, 0) : -1;
  if (offset < 0) return {nullptr, "not a usable font file: " + name};
  if (std::string why = TablesFault(impl->data, static_cast<size_t>(offset)); !why.empty())
    return {nullptr, "not a usable font file: " + name + " (" + why + ")"};
  if (!stbtt_InitFont(&impl->info, bytes, offset)) return {nullptr, "not a usable font file: " + name};

  // The constructor is private, so make_shared cannot reach it. Only the Impl pointer moves here;
  // bytes still points at the same buffer.
  std::shared_ptr<Font> font(new Font(std::move(impl)));
  Impl& f = *font->m_Impl;
  f.unitScale = stbtt_ScaleForPixelHeight(&f.info, static_cast<float>(f.bakePx));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  f.ascent = static_cast<float>(ascent) * f.unitScale;
  f.descent = static_cast<float>(descent) * f.unitScale;
  f.lineGap = static_cast<float>(gap) * f.unitScale;

  // Grow the square atlas until every glyph fits.
  for (int side = 256; side <= 4096; side *= 2) {
    font->m_Atlas.Width = font->m_Atlas.Height = side;
    font->m_Atlas.Pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    int rows = stbtt_BakeFontBitmap(bytes, offset, static_cast<float>(f.bakePx), font->m_Atlas.Pixels.data(), side,
                                    side, kFirstChar, kCharCount, f.baked);
    // A positive result means every character fitted; zero or negative means some did not, and the
    // next side is tried with a cleared bitmap, from 256 up to 4096.
    if (rows > 0) {
      font->m_Name = name;
      return {font, {}};
    }
  }
  return {nullptr, "font glyphs do not fit an atlas: " + name};
}

float Font::LineHeight(float size) const {
  const Impl& f = *m_Impl;
  // Descent is normally negative, so subtracting it adds the part below the baseline. With ascent
  // 36, descent -12 and no gap at bake height 48, size 24 gives 48 * 24 / 48 = 24.
  return (f.ascent - f.descent + f.lineGap) * size / static_cast<float>(f.bakePx);
}

float Font::Ascent(float size) const { return m_Impl->ascent * size / static_cast<float>(m_Impl->bakePx); }

// Must advance exactly as the pen does in Layout, or centred and right-aligned lines would shift.
float Font::lineWidth(std::string_view line, float scale) const {
  const Impl& f = *m_Impl;
  float w = 0;
  int prev = -1;
  for (size_t i = 0; i < line.size();) {
    int cp = NextCodePoint(line, i);
    int g = GlyphIndex(cp);
    // Kerning comes in font units, so it needs both factors, while xadvance is already in bake
    // pixels. The pair uses the drawn characters, so a replaced one kerns as '?'.
    if (prev >= 0) w += static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, prev, g + kFirstChar)) * f.unitScale * scale;
    w += f.baked[g].xadvance * scale;
    prev = g + kFirstChar;
  }
  return w;
}

float Font::Measure(std::string_view text, float size) const {
  float scale = size / static_cast<float>(m_Impl->bakePx), widest = 0;
  size_t start = 0;
  // The <= lets empty text and a trailing newline count as a line: "a\n" gives "a" and then an
  // empty line starting at 2.
  while (start <= text.size()) {
    size_t end = std::min(text.find('\n', start), text.size());
    widest = std::max(widest, lineWidth(text.substr(start, end - start), scale));
    start = end + 1;
  }
  return widest;
}

void Font::Layout(std::string_view text, float size, TextAlignment align, Rect2 rect, std::vector<GlyphQuad>& out) const {
  out.clear();
  if (size <= 0) return;
  const Impl& f = *m_Impl;
  const float scale = size / static_cast<float>(f.bakePx);
  const float line = LineHeight(size);
  const float aw = static_cast<float>(m_Atlas.Width), ah = static_cast<float>(m_Atlas.Height);
  // Counts newlines plus one, matching the number of passes the loop below makes.
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // The block spans the first line's ascent to the last line's descent.
  float blockHeight = (f.ascent - f.descent) * scale + static_cast<float>(lines - 1) * line;
  // With y up, this goes from the centre to the block's top, then down by the ascent. For ascent
  // 36, descent -12, scale 1 and centre 100, the baseline is 100 + 24 - 36 = 88, and the line
  // spans 76 to 124.
  float baseline = rect.Center().y + blockHeight * 0.5f - f.ascent * scale;

  size_t start = 0;
  while (start <= text.size()) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view s = text.substr(start, end - start);
    float width = lineWidth(s, scale);
    float pen = align == TextAlignment::Left     ? rect.x
                : align == TextAlignment::Right  ? rect.x + rect.width - width
                                                 : rect.Center().x - width * 0.5f;
    int prev = -1;
    for (size_t i = 0; i < s.size();) {
      int g = GlyphIndex(NextCodePoint(s, i));
      if (prev >= 0) pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, prev, g + kFirstChar)) * f.unitScale * scale;
      const stbtt_bakedchar& b = f.baked[g];
      if (b.x1 > b.x0 && b.y1 > b.y0) {  // spaces advance without a quad
        float left = pen + b.xoff * scale;
        // The baked yoff grows downwards from the baseline, so subtracting it flips it to y up.
        float top = baseline - b.yoff * scale;
        float w = static_cast<float>(b.x1 - b.x0) * scale, h = static_cast<float>(b.y1 - b.y0) * scale;
        // The bottom corner takes y1, the lower atlas row, because rows run down while the quad's
        // y runs up.
        out.push_back({{left, top - h}, {left + w, top},
                       {static_cast<float>(b.x0) / aw, static_cast<float>(b.y1) / ah},
                       {static_cast<float>(b.x1) / aw, static_cast<float>(b.y0) / ah}});
      }
      pen += b.xadvance * scale;
      prev = g + kFirstChar;
    }
    baseline -= line;
    start = end + 1;
  }
}

std::vector<GlyphQuad> Font::Layout(std::string_view text, float size, TextAlignment align, Rect2 rect) const {
  std::vector<GlyphQuad> out;
  Layout(text, size, align, rect, out);
  return out;
}

void Font::Register(std::string name, std::shared_ptr<Font> font) {
  if (!font) return;
  auto& reg = Registry();
  for (auto& [n, f] : reg)
    if (n == name) {
      // Replacing in place keeps the entry's position, so the default font's name stays first. The
      // registry's share of the old font is dropped here.
      f = std::move(font);
      return;
    }
  reg.emplace_back(std::move(name), std::move(font));
}

// The raw pointer carries no ownership: it stays valid only while the registry or another
// shared_ptr holds the font.
Font* Font::Find(std::string_view name) {
  auto& reg = Registry();
  for (auto& [n, f] : reg)
    if (n == name) return f.get();
  return reg.empty() ? nullptr : reg.front().second.get();
}

void Font::ClearRegistry() { Registry().clear(); }

}  // namespace engine
