#include "engine/render/TextMesh.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct LoadedFont {
  std::string Path;
  std::shared_ptr<Font> Loaded;  // null: the file failed once and was reported
};

struct CapMetrics {
  const Font* Owner;
  std::string Name;  // with the address: a font freed and another made in its place differ
  float Height;  // of a capital at size 1
  float Middle;  // its vertical centre at size 1, when laid out centred
};

std::vector<LoadedFont>& Loaded() {
  static std::vector<LoadedFont> s_Loaded;
  return s_Loaded;
}

std::shared_ptr<Font>& DefaultFont() {
  static std::shared_ptr<Font> s_Default;
  return s_Default;
}

std::vector<CapMetrics>& Caps() {
  static std::vector<CapMetrics> s_Caps;
  return s_Caps;
}

Font* FallbackFont() { return DefaultFont() ? DefaultFont().get() : Font::Find(""); }

const CapMetrics& CapsOf(const Font& font) {
  auto& caps = Caps();
  for (const CapMetrics& c : caps)
    if (c.Owner == &font && c.Name == font.Name()) return c;
  std::vector<GlyphQuad> h = font.Layout("H", 1, TextAlignment::Center, Rect2{});
  CapMetrics m{&font, font.Name(), 0.7f, 0};
  if (!h.empty() && h[0].Max.y > h[0].Min.y) {
    m.Height = h[0].Max.y - h[0].Min.y;
    m.Middle = (h[0].Max.y + h[0].Min.y) * 0.5f;
  }
  caps.push_back(m);
  return caps.back();
}

}  // namespace

bool TextMesh::SetDefaultFont(const std::string& path, std::string* error) {
  if (path.empty()) {
    DefaultFont().reset();
    return true;
  }
  Font::LoadResult r = Font::Load(path);
  if (!r.Loaded) {
    if (error) *error = r.Error;
    return false;
  }
  DefaultFont() = r.Loaded;
  // A TextMesh naming the same file shares this atlas.
  auto& loaded = Loaded();
  auto it = std::find_if(loaded.begin(), loaded.end(), [&](const LoadedFont& f) { return f.Path == path; });
  if (it != loaded.end())
    it->Loaded = std::move(r.Loaded);
  else
    loaded.push_back({path, std::move(r.Loaded)});
  return true;
}

void TextMesh::ClearFonts() {
  Loaded().clear();
  DefaultFont().reset();
  Caps().clear();
}

Font* TextMesh::ResolveFont() const {
  if (FontPath.empty()) return FallbackFont();
  auto& loaded = Loaded();
  auto it = std::find_if(loaded.begin(), loaded.end(), [&](const LoadedFont& f) { return f.Path == FontPath; });
  if (it != loaded.end()) return it->Loaded ? it->Loaded.get() : FallbackFont();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FontPath, ec)) {
    // Not a file: a registered name, or the default when nobody registered it.
    if (Font* named = Font::Find(FontPath); named && named != Font::Find("")) return named;
  }
  Font::LoadResult r = Font::Load(FontPath);
  if (!r.Loaded) Log::Warning("render: text font " + r.Error + "; using the default font");
  loaded.push_back({FontPath, r.Loaded});
  return r.Loaded ? r.Loaded.get() : FallbackFont();
}

bool TextMesh::Layout(const Font& font, std::vector<GlyphQuad>& out) const {
  out.clear();
  if (Text.empty() || !(Height > 0)) return false;
  const CapMetrics& caps = CapsOf(font);
  const float size = Height / caps.Height;
  font.Layout(Text, size, TextAlignment::Center, Rect2{}, out);
  // Centre the capitals, not the line box, on the node: numbers sit where the node is.
  const float dy = caps.Middle * size;
  for (GlyphQuad& g : out) {
    g.Min.y -= dy;
    g.Max.y -= dy;
  }
  return !out.empty();
}

}  // namespace engine
