/*
 * Checks the numbers that UI graphics hand over for drawing: triangles of partly filled images,
 * colours multiplied through nested groups, the order in which canvases are drawn, and fonts from
 * loading to glyph layout. The tests build a small scene or a single component, call it directly
 * and compare plain values. The font tests share one font that is loaded once for the suite.
 * Damaged fonts are made in memory from the good file, at offsets read from its own table
 * directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiDrawList.h"
#include "support/Paths.h"

namespace engine {
namespace {

// Area of triangles given as point triples.
float Area(const std::vector<Vec2>& t) {
  // Adds half the absolute cross product of two edges per triangle, so winding does not matter.
  // Overlapping triangles count twice and show up as too large an area.
  float a = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Vec2 u = t[i + 1] - t[i], v = t[i + 2] - t[i];
    a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
  }
  return a;
}

TEST(ImageFillTest, VisibleAreaFollowsTheFillAmount) {
  // Areas are shares of the unit square. Amounts outside 0 to 1 act like the nearer end, and None
  // ignores the amount. For the radial 0.3, the first 90 degrees cover 0.25; the other 18 add a
  // triangle with legs 0.5 and 0.5 * tan(18), which is tan(18) / 8, for about 0.29 in all.
  struct Case {
    Image::FillMethod method;
    float amount;
    float area;
  } cases[] = {
      {Image::FillMethod::None, 0.2f, 1},          {Image::FillMethod::Horizontal, 0.25f, 0.25f},
      {Image::FillMethod::Horizontal, 0, 0},       {Image::FillMethod::Horizontal, 1.5f, 1},
      // Radial fill is linear in angle, like a clock hand, not in area: 108 degrees cover
      // 0.25 + tan(18)/8 of the square, 324 degrees all but tan(36)/8.
      {Image::FillMethod::Radial360, 0.125f, 0.125f}, {Image::FillMethod::Radial360, 0.3f, 0.25f + std::tan(18 * kDeg2Rad) / 8},
      {Image::FillMethod::Radial360, 0.5f, 0.5f},  {Image::FillMethod::Radial360, 0.9f, 1 - std::tan(36 * kDeg2Rad) / 8},
      {Image::FillMethod::Radial360, 1, 1},        {Image::FillMethod::Radial360, -1, 0},
      {Image::FillMethod::Vertical, 0.4f, 0.4f},   {Image::FillMethod::Vertical, 2, 1},
      {Image::FillMethod::Vertical, -0.5f, 0},
  };
  Image img;
  std::vector<Vec2> tris;
  for (const Case& c : cases) {
    img.Fill = c.method;
    img.FillAmount = c.amount;
    // The vector is reused, so the call has to replace its contents. Triangles left from the last
    // case would add to the area.
    img.FillTriangles(tris);
    EXPECT_EQ(tris.size() % 3, 0u);
    EXPECT_NEAR(Area(tris), c.area, 1e-4f) << static_cast<int>(c.method) << " at " << c.amount;
    for (Vec2 p : tris) EXPECT_TRUE(p.x >= -1e-5f && p.x <= 1 + 1e-5f && p.y >= -1e-5f && p.y <= 1 + 1e-5f);
  }
  // A quarter sweep clockwise from 12 o'clock covers the top-right quadrant only.
  img.Fill = Image::FillMethod::Radial360;
  img.FillAmount = 0.25f;
  img.FillTriangles(tris);
  // y grows upwards here, so the top-right quadrant is where both coordinates are at least 0.5.
  for (Vec2 p : tris) EXPECT_TRUE(p.x >= 0.5f - 1e-5f && p.y >= 0.5f - 1e-5f) << p.x << "," << p.y;
  img.FillClockwise = false;
  img.FillTriangles(tris);
  for (Vec2 p : tris) EXPECT_LE(p.x, 0.5f + 1e-5f) << "counter-clockwise goes to the left";
  // A vertical fill grows from the bottom edge, across the whole width.
  img.Fill = Image::FillMethod::Vertical;
  img.FillAmount = 0.3f;
  img.FillTriangles(tris);
  // Each starts at the opposite edge and moves outwards with the points, so 0 and 1 at the end
  // mean that the fill spans the full width.
  float left = 1, right = 0;
  for (Vec2 p : tris) {
    EXPECT_LE(p.y, 0.3f + 1e-5f) << "nothing above the fill line";
    left = std::min(left, p.x);
    right = std::max(right, p.x);
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
}

TEST(GraphicColourTest, GroupAlphaMultipliesDownAndStateTintStacksOnTint) {
  Scene scene;
  SceneNode* cn = scene.CreateNode("Canvas");
  cn->AddComponent<Canvas>();
  SceneNode* outer = scene.CreateNode("Outer", cn);
  // Alphas multiply down the tree: 0.5 * 0.4 from the groups and 0.5 from the tint give 0.1. Red
  // is 1 * 0.5 and green 0.5 * 1, both 0.5.
  outer->AddComponent<CanvasGroup>()->Alpha = 0.5f;
  SceneNode* inner = scene.CreateNode("Inner", outer);
  inner->AddComponent<CanvasGroup>()->Alpha = 0.4f;
  Image* img = scene.CreateNode("Img", inner)->AddComponent<Image>();
  img->Tint = {1, 0.5f, 1, 0.5f};
  img->StateTint = {0.5f, 1, 1, 1};
  UiDrawList list;
  list.Collect(scene);
  ASSERT_EQ(list.Items().size(), 1u);
  // The colour asked of the image and the one stored in the draw list have to agree.
  for (Color c : {img->FinalColor(), list.Items()[0].Color}) {
    EXPECT_FLOAT_EQ(c.a, 0.1f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
  }
  // With the inner 0.4 left out, 0.5 * 0.5 = 0.25 remains.
  inner->GetComponent<CanvasGroup>()->SetEnabled(false);
  EXPECT_FLOAT_EQ(img->FinalColor().a, 0.25f) << "a disabled group has no effect";
}

// The draw list starts from the canvases that exist, not from a walk of the scene; it must
// still draw exactly what such a walk finds, in its order where sorting orders tie.
TEST(CanvasDrawOrderTest, DrawsWhatAWalkOfTheSceneFindsInItsOrder) {
  Scene scene, other;
  // Puts an image on the canvas's own node, because the draw list holds graphics and not canvases.
  // The node name then tells which canvas was drawn.
  auto canvas = [](Scene& s, const char* name, SceneNode* parent, int sorting) {
    SceneNode* n = s.CreateNode(name, parent);
    n->AddComponent<Canvas>()->SortingOrder = sorting;
    n->AddComponent<Image>();
    return n;
  };
  // Created in an order unlike the scene's: the later root first under a common parent.
  SceneNode* holder = scene.CreateNode("Holder");
  SceneNode* b = scene.CreateNode("B", holder);
  SceneNode* a = scene.CreateNode("A", holder);
  // A walk of the scene now meets A before B, though B and its canvas were created first. Both
  // canvases sort at 10, so drawing in creation order would give the wrong result.
  a->SetSiblingIndex(0);
  canvas(scene, "CanvasB", b, 10);
  canvas(scene, "CanvasA", a, 10);
  canvas(scene, "Top", nullptr, 20);
  canvas(scene, "Under", nullptr, -5);
  SceneNode* hiddenRoot = canvas(scene, "DisabledRoot", nullptr, 0);
  hiddenRoot->GetComponent<Canvas>()->SetEnabled(false);
  // The 50 must not lift this canvas above Top's 20 once its root is enabled, since it is drawn
  // along with its root.
  canvas(scene, "NestedUnderDisabled", hiddenRoot, 50);
  SceneNode* off = scene.CreateNode("Off");
  off->SetActive(false);
  canvas(scene, "UnderInactive", off, 50);
  canvas(other, "OtherScene", nullptr, 0);
  SceneNode* gone = canvas(scene, "Destroyed", nullptr, 0);
  // Destroyed with no end of frame after it, so the list has to skip a canvas that is dead but was
  // there a moment ago.
  scene.Destroy(gone);

  UiDrawList list;
  list.Collect(scene);
  std::vector<std::string> drawn;
  for (const UiDrawItem& item : list.Items()) drawn.push_back(item.Graphic->Node()->Name());
  EXPECT_EQ(drawn, (std::vector<std::string>{"Under", "CanvasA", "CanvasB", "Top"}));

  // Now DisabledRoot, at 0, belongs between -5 and 10 and brings its nested canvas along.
  // UnderInactive has no canvas above it, so its own 50 counts and puts it last.
  off->SetActive(true);
  hiddenRoot->GetComponent<Canvas>()->SetEnabled(true);
  list.Collect(scene);
  drawn.clear();
  for (const UiDrawItem& item : list.Items()) drawn.push_back(item.Graphic->Node()->Name());
  EXPECT_EQ(drawn, (std::vector<std::string>{"Under", "DisabledRoot", "NestedUnderDisabled", "CanvasA", "CanvasB",
                                             "Top", "UnderInactive"}))
      << "a nested canvas draws with its root, in the root's place";
}

class FontTest : public ::testing::Test {
 protected:
  static std::string FontPath() {
    std::string shipped = std::string(TILEFALL_SOURCE_DIR) + "/data/fonts/DejaVuSans-Bold.ttf";
    // Opening the file is only a test for its existence. Without the shipped copy, the path of a
    // system-wide install is used.
    if (FILE* f = std::fopen(shipped.c_str(), "rb")) {
      std::fclose(f);
      return shipped;
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  }
  // If no font can be loaded, the pointer stays empty, and the atlas and layout tests stop at
  // their first check.
  static void SetUpTestSuite() { s_Font = Font::Load(FontPath()).Loaded; }
  static void TearDownTestSuite() {
    s_Font.reset();
    // The registry may still hold the font under "Bold" from the text component test, so letting
    // go of the static pointer alone would not release it.
    Font::ClearRegistry();
  }
  static inline std::shared_ptr<Font> s_Font;
};

TEST_F(FontTest, BadFilesGiveOneLineNamingTheFile) {
  struct Case {
    // One path does not exist; the other is a readable file that is not a font.
    std::string path;
  } cases[] = {{"/nonexistent/Missing.ttf"}, {std::string(TILEFALL_SOURCE_DIR) + "/CMakeLists.txt"}};
  for (const Case& c : cases) {
    Font::LoadResult r = Font::Load(c.path);
    EXPECT_EQ(r.Loaded, nullptr);
    EXPECT_NE(r.Error.find(c.path), std::string::npos) << r.Error;
    EXPECT_EQ(r.Error.find('\n'), std::string::npos);
  }
  EXPECT_EQ(Font::FromMemory({}, "empty").Loaded, nullptr);
}

// A font cut short anywhere (a truncated download) or with tables pointing past their ends is
// refused in one line, before stb_truetype reads past the data.
TEST_F(FontTest, FontsWhoseTablesDoNotFitAreRefused) {
  std::ifstream in(FontPath(), std::ios::binary);
  const std::vector<uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 1000u);
  // Font files store numbers with the high byte first, so values are put together byte by byte,
  // whatever the machine's own order.
  auto u16 = [&](size_t at) { return static_cast<size_t>(whole[at] << 8 | whole[at + 1]); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  struct Table {
    size_t At, Length;
  };
  std::map<std::string, Table> tables;
  size_t end = 0;  // of the last table; padding may follow
  // The table count is at byte 4 and the 16-byte records begin at byte 12. Within a record the tag
  // comes first, the table's offset at 8 and its length at 12.
  for (size_t i = 0; i < u16(4); ++i) {
    const Table t{u32(12 + i * 16 + 8), u32(12 + i * 16 + 12)};
    tables[std::string(reinterpret_cast<const char*>(&whole[12 + i * 16]), 4)] = t;
    // Takes the maximum because tables need not be stored in the order of their records.
    end = std::max(end, t.At + t.Length);
  }
  struct Case {
    std::string name;
    std::vector<uint8_t> data;
    std::string why;  // in the line, after the file's name
  };
  auto cut = [&](size_t size) { return std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size)); };
  // The sizes aim at boundaries: 11 is one byte short of the 12-byte head, 12 + 16 * 3 keeps three
  // whole records, and end - 1 drops the last byte of the table that ends last.
  std::vector<Case> cases = {
      {"4 bytes", cut(4), ""},
      {"the directory's head", cut(11), ""},
      {"inside the directory", cut(12 + 16 * 3), " (the table directory is cut short)"},
      {"the last table's last byte", cut(end - 1), " ends past the end of the file)"},
  };
  for (const char* tag : {"head", "hhea", "hmtx", "loca", "glyf", "cmap", "maxp"}) {
    // Checked first because tables[tag] would silently add an empty entry at offset 0 for a
    // missing tag, and the cuts below would then mean nothing.
    ASSERT_TRUE(tables.contains(tag)) << tag;
    const Table t = tables[tag];
    // The directory survives the cut and still promises the table's full length, which is what the
    // loader has to notice.
    cases.push_back({std::string("half of ") + tag, cut(t.At + t.Length / 2), " ends past the end of the file)"});
    cases.push_back({std::string("the start of ") + tag, cut(t.At), " ends past the end of the file)"});
  }
  // Whole files whose tables point past their own ends.
  std::vector<uint8_t> loca = whole;
  // The patch below treats loca as four-byte entries. With short offsets it would hit the wrong
  // entry.
  ASSERT_NE(u16(tables["head"].At + 50), 0u) << "the shipped font has long glyph offsets";
  // loca has one entry more than there are glyphs, and that last one marks where the final glyph
  // ends. Setting its top byte to 0x7F moves the end to at least 2130706432, far beyond glyf.
  const size_t last = tables["loca"].At + u16(tables["maxp"].At + 4) * 4;
  loca[last] = 0x7F;
  cases.push_back({"a glyph past glyf", loca, " lies past the end of table glyf)"});
  std::vector<uint8_t> cmap = whole;
  // Skips the table's 4-byte head and the first record's 4 bytes of ids, then overwrites the
  // 4-byte offset behind them with 0x7F7F7F7F.
  for (size_t k = 0; k < 4; ++k) cmap[tables["cmap"].At + 4 + 4 + k] = 0x7F;
  cases.push_back({"an encoding past cmap", cmap, " (a cmap encoding lies past the end of its table)"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font::LoadResult r = Font::FromMemory(c.data, "Cut.ttf");
    EXPECT_EQ(r.Loaded, nullptr);
    // With position 0, rfind can match only at the very start, so this is a prefix check.
    EXPECT_EQ(r.Error.rfind("not a usable font file: Cut.ttf", 0), 0u) << r.Error;
    EXPECT_NE(r.Error.find(c.why), std::string::npos) << r.Error;
    EXPECT_EQ(r.Error.find('\n'), std::string::npos);
  }
  // The untouched copy is the control: it shows that the refusals above come from the damage and
  // not from loading out of memory.
  EXPECT_TRUE(Font::FromMemory(whole, "Whole.ttf").Loaded) << "the shipped font loads";
}

TEST_F(FontTest, AtlasHoldsCoverage) {
  ASSERT_TRUE(s_Font);
  const FontAtlas& a = s_Font->Atlas();
  ASSERT_EQ(a.Pixels.size(), static_cast<size_t>(a.Width) * static_cast<size_t>(a.Height));
  size_t inked = 0;
  for (uint8_t p : a.Pixels) inked += p > 0;
  // More than 2 percent of the pixels must carry ink, which rules out a blank atlas.
  EXPECT_GT(inked, a.Pixels.size() / 50);
}

TEST_F(FontTest, LayoutAlignsLinesInsideTheRect) {
  ASSERT_TRUE(s_Font);
  // Spans x from -200 to 200, so centred text starts at minus half its width and right-aligned
  // text at 200 - width.
  const Rect2 rect{-200, -50, 400, 100};
  const float size = 40;
  float width = s_Font->Measure("Level 12", size);
  ASSERT_GT(width, 100);
  struct Case {
    TextAlignment align;
    float left;  // expected pen start
  } cases[] = {{TextAlignment::Left, -200}, {TextAlignment::Center, -width / 2}, {TextAlignment::Right, 200 - width}};
  for (const Case& c : cases) {
    std::vector<GlyphQuad> q = s_Font->Layout("Level 12", size, c.align, rect);
    ASSERT_EQ(q.size(), 7u) << "the space has no quad";
    float lo = q.front().Min.x, hi = q.back().Max.x;
    // Ink starts slightly beside the pen position, so a deviation of 40 * 0.15 = 6 is allowed.
    EXPECT_NEAR(lo, c.left, size * 0.15f) << static_cast<int>(c.align);
    EXPECT_NEAR(hi, c.left + width, size * 0.15f) << static_cast<int>(c.align);
    for (const GlyphQuad& g : q) {
      EXPECT_LT(g.Min.x, g.Max.x);
      EXPECT_LT(g.Min.y, g.Max.y);
      EXPECT_GT(g.UvMin.y, g.UvMax.y) << "atlas rows run top to bottom";
      EXPECT_GT(g.Min.y, -size) << "vertically centred";
      EXPECT_LT(g.Max.y, size);
    }
  }
  // Two lines: the second sits one line lower; doubled size doubles the width.
  std::vector<GlyphQuad> two = s_Font->Layout("A\nA", size, TextAlignment::Center, rect);
  ASSERT_EQ(two.size(), 2u);
  // y grows upwards, so the first line minus the second is positive and equals one line height.
  // Both glyphs are the same letter, so their shape cancels out.
  EXPECT_NEAR(two[0].Min.y - two[1].Min.y, s_Font->LineHeight(size), 1e-3f);
  EXPECT_NEAR(s_Font->Measure("Level 12", size * 2), width * 2, 1e-2f);
  // Six bytes of UTF-8 that make three characters, so a count of 3 shows that the layout decodes
  // characters and does not go byte by byte.
  EXPECT_EQ(s_Font->Layout("\xC3\xA9t\xE2\x82\xAC", size, TextAlignment::Left, rect).size(), 3u)
      << "Latin-1 and a fallback for the rest";
}

TEST_F(FontTest, TextComponentUsesItsRectAndTheRegisteredFont) {
  Scene scene;
  SceneNode* cn = scene.CreateNode("Canvas");
  cn->AddComponent<Canvas>();
  SceneNode* n = scene.CreateNode("Label", cn);
  n->AddComponent<UiRect>()->SizeDelta = {300, 80};
  Text* text = n->AddComponent<Text>();
  text->Value = "Go";
  text->Align = Text::Alignment::Left;
  std::vector<GlyphQuad> q;
  // The registry is shared by the whole process, so an earlier test could have left a font that
  // would hide the failure expected next.
  Font::ClearRegistry();
  EXPECT_FALSE(text->Layout(q)) << "no font registered";
  // The label names no font itself, so its default has to lead to this one.
  Font::Register("Bold", s_Font);
  ASSERT_TRUE(text->Layout(q));
  ASSERT_EQ(q.size(), 2u);
  // The rect is 300 wide and centred on its origin, so its left edge is at -150.
  EXPECT_NEAR(q[0].Min.x, -150, text->FontSize * 0.15f);
}

}  // namespace
}  // namespace engine
