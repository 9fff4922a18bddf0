// TextMesh: a line of text standing in the world (a number on a back, a name over a head).
// Rules:
//  - Forward: stands on the node's XY plane, read from in front (+Z looking back), like a
//    Forward SpriteRenderer. Up: lies on the node's XZ plane, top of the letters towards +Z.
//  - Centred on the node; Height is the world height of a capital letter, and the node's
//    scale stretches it further.
//  - It is depth tested (a body in front hides it) and blended; the renderer draws every
//    TextMesh that shares a font in one call.
//  - FontPath: a font file (loaded once and kept) or a name given to Font::Register; empty
//    uses SetDefaultFont's font, else the UI's default. A file that cannot be read logs one
//    warning and falls back to the default font. No font at all draws nothing.
// Main thread only.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Font.h"

namespace engine {

class TextMesh : public Component {
 public:
  enum class Facing { Forward, Up };

  std::string Text;
  Color TextColor = Color::White();
  Color OutlineColor{0, 0, 0, 0};  // alpha 0: no outline
  float Height = 0.2f;
  Facing Face = Facing::Forward;
  std::string FontPath;

  // The font for text meshes without a FontPath; empty path: back to the UI's default.
  // False with one line in `error` when the file cannot be used (the old default stays).
  static bool SetDefaultFont(const std::string& path, std::string* error = nullptr);
  // Forgets loaded fonts and the default (tests, shutdown).
  static void ClearFonts();

  Font* ResolveFont() const;
  // Glyph quads centred on the origin in world units, x to the reader's right and y up;
  // false when there is nothing to draw.
  bool Layout(const Font& font, std::vector<GlyphQuad>& out) const;
  // How far an outline copy is pushed from the glyphs, in the same units.
  float OutlineOffset() const { return Height * 0.06f; }
};

}  // namespace engine
