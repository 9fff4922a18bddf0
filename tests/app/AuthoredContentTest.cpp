// The game's art: the drawn pictures on disk and the 3D sets, tiles and billboards built from data.
#include <gtest/gtest.h>

// Private copy of the decoder, so it cannot clash with one linked from the engine.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/GameConfig.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "gameplay/board/Billboard.h"
#include "gameplay/board/BoardDoll.h"
#include "gameplay/board/Platform.h"
#include "gameplay/themes/LevelTheme.h"
#include "ui/world/ThemeAuthoring.h"
#include "support/Paths.h"

namespace tilefall {
namespace {

// Loads the game's config and theme looks from the data folder and checks the content they name.
// The picture tests decode PNGs to RGBA and compare the sprites of one set pair by pair, first at
// full size by outline and mean colour, then shrunk to 64 px and turned to grey. The script test
// needs none of that data and judges by exit codes alone. The 3D tests register prefabs from the
// loaded looks, build tiles, billboards and rooms into a scene of their own and walk the node
// trees. The prefab registry is shared between tests, so it is filled after loading and emptied at
// the end of each.
const std::string kData = std::string(TILEFALL_SOURCE_DIR) + "/data";

struct Picture {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Rgba;
  // The index counts pixels, not bytes: alpha is the fourth byte of each pixel. Alpha 128 and up
  // counts as drawn, so the faint rim of a smoothed edge stays out of the shape.
  bool Opaque(size_t i) const { return Rgba[i * 4 + 3] > 127; }
};

// Returns null when the picture cannot be read or decoded, so callers check before use. Asking for
// 4 channels makes the decoder add alpha to files that lack it, which keeps the
// four-bytes-per-pixel indexing valid for any PNG.
std::unique_ptr<Picture> ReadPng(const std::string& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!px) return nullptr;
  auto p = std::make_unique<Picture>();
  p->Width = w;
  p->Height = h;
  // The pixels are copied out so that the decoder's buffer can be freed here. Widening before the
  // multiplication keeps a large picture from overflowing an int.
  p->Rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(px);
  return p;
}

std::string SpritePath(const std::string& sprite) { return kData + "/sprites/" + sprite + ".png"; }

class ArtData : public ::testing::Test {
 protected:
  // A failed assertion in SetUp makes the test framework skip the test body, so the tests use both
  // pointers without checking them again.
  void SetUp() override {
    m_Store = std::make_unique<engine::AssetStore>(kData);
    m_Config = m_Store->Load<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile);
    m_Looks = m_Store->Load<LevelThemesLook>(LevelThemesLook::kAssetFile);
    ASSERT_TRUE(m_Config);
    ASSERT_TRUE(m_Looks);
  }
  std::unique_ptr<engine::AssetStore> m_Store;
  const VantrelSDKSlim::GameConfig* m_Config = nullptr;
  const LevelThemesLook* m_Looks = nullptr;
};

TEST_F(ArtData, EverySpriteTheDataNamesIsADrawnPng) {
  // These three are listed by hand because they come neither from the theme images nor from the
  // level themes' previews, which are added below.
  std::vector<std::string> names{"Logo", "Coin", "Arrow"};
  for (const auto& [set, sprites] : m_Config->Customization.ThemeParameters.ThemeImages)
    for (const Sprite& s : sprites.Sprites) names.push_back(s);
  for (const LevelThemeData& t : m_Config->Customization.LevelThemeParameters.m_Themes) names.push_back(t.ThemePreview);
  for (const std::string& name : names) {
    auto p = ReadPng(SpritePath(name));
    // Must stop here on a missing picture, since the lines below read through the pointer.
    ASSERT_TRUE(p) << name << ": " << stbi_failure_reason();
    EXPECT_GE(p->Width, 64) << name;
    size_t opaque = 0;
    for (size_t i = 0; i < p->Rgba.size() / 4; ++i) opaque += p->Opaque(i);
    // More than a tenth of the pixels must be drawn. For 256x256 that is 65536 / 10 = 6553 after
    // integer division, so 6554 opaque pixels are the least that pass.
    EXPECT_GT(opaque, p->Rgba.size() / 4 / 10) << name << " is nearly empty";
  }
}

// Pictures of one set must tell apart by outline and by colour, so that neither a small
// screen nor colour blindness makes two of them look alike.
TEST_F(ArtData, PicturesOfASetDifferInSilhouetteAndColour) {
  // Pixels drawn in just one of the two pictures, divided by pixels drawn in either. Two shapes of
  // 30000 pixels that share 28000 give 4000 / 32000 = 0.125 and pass.
  constexpr double kMinSilhouette = 0.12;  // share of the union of both shapes
  // Straight-line distance in RGB. A gap of 0.07 in all three channels gives about 0.121 and
  // passes; 0.07 in a single channel does not.
  constexpr double kMinColour = 0.12;      // distance of mean colours, channels in 0..1
  for (const auto& [set, sprites] : m_Config->Customization.ThemeParameters.ThemeImages) {
    std::vector<std::unique_ptr<Picture>> pics;
    std::vector<std::array<double, 3>> means;
    for (const Sprite& s : sprites.Sprites) {
      auto p = ReadPng(SpritePath(s));
      ASSERT_TRUE(p) << s;
      EXPECT_EQ(p->Width, 256) << s;
      EXPECT_EQ(p->Height, 256) << s;
      std::array<double, 3> sum{};
      double count = 0;
      // The mean takes in opaque pixels only, as transparent ones can hold a colour that nobody
      // sees.
      for (size_t i = 0; i < p->Rgba.size() / 4; ++i)
        if (p->Opaque(i)) {
          for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += p->Rgba[i * 4 + static_cast<size_t>(c)] / 255.0;
          ++count;
        }
      // The floor of 1 avoids dividing by zero for a picture with nothing drawn; its mean is then
      // black.
      for (double& v : sum) v /= std::max(1.0, count);
      means.push_back(sum);
      pics.push_back(std::move(p));
    }
    // Starting b after a compares each pair once and no picture with itself.
    for (size_t a = 0; a < pics.size(); ++a)
      for (size_t b = a + 1; b < pics.size(); ++b) {
        // The loop below uses one index for both pictures, so unequal buffers would be read past
        // the end of the smaller one.
        if (pics[a]->Rgba.size() != pics[b]->Rgba.size()) continue;  // size already reported
        size_t differ = 0, either = 0;
        for (size_t i = 0; i < pics[a]->Rgba.size() / 4; ++i) {
          differ += pics[a]->Opaque(i) != pics[b]->Opaque(i);
          either += pics[a]->Opaque(i) || pics[b]->Opaque(i);
        }
        const double dr = means[a][0] - means[b][0], dg = means[a][1] - means[b][1], db = means[a][2] - means[b][2];
        const std::string pair = sprites.Sprites[a] + " / " + sprites.Sprites[b];
        EXPECT_GE(static_cast<double>(differ) / static_cast<double>(std::max<size_t>(1, either)), kMinSilhouette) << pair;
        EXPECT_GE(std::sqrt(dr * dr + dg * dg + db * db), kMinColour) << pair;
      }
  }
}

// A picture as a small phone shows it to a player who cannot tell red from green: 64 px,
// in grey after a deuteranope's colour vision, over a pale tile. Pictures of one set must
// still differ in outline there, and their grey drawings must not match where they overlap.
struct SmallGrey {
  static constexpr int kSize = 64;
  std::array<bool, kSize * kSize> Shape{};
  std::array<double, kSize * kSize> Grey{};
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Averages a block of step x step source pixels into each cell: a 256 px picture has step 4, so 16
// pixels per cell. The cell is laid over the tile colour, made linear, folded to what a
// deuteranope sees and stored as grey, while its coverage decides whether it belongs to the
// outline.
SmallGrey ShrinkToGrey(const Picture& p) {
  SmallGrey out;
  const int step = std::max(1, p.Width / SmallGrey::kSize);
  for (int y = 0; y < SmallGrey::kSize; ++y)
    for (int x = 0; x < SmallGrey::kSize; ++x) {
      double alpha = 0, rgb[3] = {0, 0, 0};
      int n = 0;
      for (int dy = 0; dy < step; ++dy)
        for (int dx = 0; dx < step; ++dx) {
          // Clamping repeats the last column or row when the picture ends before the grid does. A
          // 32 px wide picture has step 1, and cells 32 to 63 all read column 31.
          const int sx = std::min(x * step + dx, p.Width - 1), sy = std::min(y * step + dy, p.Height - 1);
          const size_t i = (static_cast<size_t>(sy) * static_cast<size_t>(p.Width) + static_cast<size_t>(sx)) * 4;
          const double a = p.Rgba[i + 3] / 255.0;
          // Colour is weighted by its alpha, so what a transparent pixel hides does not tint the
          // cell.
          for (int c = 0; c < 3; ++c) rgb[c] += p.Rgba[i + static_cast<size_t>(c)] / 255.0 * a;
          alpha += a;
          ++n;
        }
      alpha /= n;
      const double tile[3] = {0.96, 0.95, 0.92};
      double lin[3];
      // The colour sum already carries alpha, so only the tile needs a weight. With half the block
      // pure red and half transparent, red is 0.5 + 0.96 * 0.5 = 0.98.
      for (int c = 0; c < 3; ++c) lin[c] = Linear(rgb[c] / n + tile[c] * (1 - alpha));
      // Red and green fold into one axis (Vienot, Brettel and Mollon), then luminance.
      const double rg = 0.29275 * lin[0] + 0.70725 * lin[1];
      // For a neutral grey the first two terms cancel and the two red-green weights sum to 1, so
      // greys pass through unchanged and only coloured areas shift.
      const double b = -0.02234 * lin[0] + 0.02234 * lin[1] + lin[2];
      const size_t k = static_cast<size_t>(y * SmallGrey::kSize + x);
      // A cell is part of the outline when its average coverage is at least half.
      out.Shape[k] = alpha >= 0.5;
      // Red and green now share one value, so their luminance weights are added. The clamp keeps a
      // negative out of the fractional power, which would give NaN; the exponent brings the result
      // back near screen brightness.
      out.Grey[k] = std::pow(std::clamp((0.2126 + 0.7152) * rg + 0.0722 * b, 0.0, 1.0), 1 / 2.2);
    }
  return out;
}

TEST_F(ArtData, PicturesOfASetTellApartSmallAndInGrey) {
  // Here a high share is bad: two outlines of 2000 cells that share 1700 give 1700 / 2300 = 0.74
  // and pass, while sharing 1800 gives 0.82 and fails.
  constexpr double kMaxOverlap = 0.78;  // shared share of the two outlines' union
  constexpr double kMinGrey = 0.1;      // mean grey difference where both are drawn
  for (const auto& [set, sprites] : m_Config->Customization.ThemeParameters.ThemeImages) {
    // Each entry has the same fixed size, so this test needs no size check before comparing cells.
    std::vector<SmallGrey> pics;
    for (const Sprite& s : sprites.Sprites) {
      auto p = ReadPng(SpritePath(s));
      ASSERT_TRUE(p) << s;
      pics.push_back(ShrinkToGrey(*p));
    }
    for (size_t a = 0; a < pics.size(); ++a)
      for (size_t b = a + 1; b < pics.size(); ++b) {
        size_t both = 0, either = 0;
        double grey = 0;
        for (size_t i = 0; i < pics[a].Shape.size(); ++i) {
          both += pics[a].Shape[i] && pics[b].Shape[i];
          either += pics[a].Shape[i] || pics[b].Shape[i];
          // Only cells drawn in both count, so the bare tile around the shapes cannot water down
          // the mean.
          if (pics[a].Shape[i] && pics[b].Shape[i]) grey += std::fabs(pics[a].Grey[i] - pics[b].Grey[i]);
        }
        const std::string pair = sprites.Sprites[a] + " / " + sprites.Sprites[b];
        EXPECT_LE(static_cast<double>(both) / static_cast<double>(std::max<size_t>(1, either)), kMaxOverlap) << pair;
        EXPECT_GE(grey / static_cast<double>(std::max<size_t>(1, both)), kMinGrey) << pair;
      }
  }
}

// The committed PNGs are what the script draws today: a hand-edited or stale file, or a
// script that draws differently on each run, fails here.
TEST(ArtScript, CommittedSpritesMatchAFreshDrawing) {
  const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  // The import fails both without Python and without Pillow. Either way the test is skipped, so a
  // machine lacking the tools does not report the art as wrong.
  if (std::system((python + " -c 'import PIL' >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "no Python with Pillow";
  const std::string script = std::string(TILEFALL_SOURCE_DIR) + "/tools/art/make_art.py";
  // The quotes keep a source folder with spaces in its path as one argument. Zero comes back only
  // if the script ran and itself exited with zero.
  EXPECT_EQ(std::system((python + " '" + script + "' --check").c_str()), 0);
}

// ---------------------------------------------------------------- 3D content

class Content : public ArtData {
 protected:
  void SetUp() override {
    ArtData::SetUp();
    // Needs the looks that the base SetUp has just loaded, so the two calls cannot be swapped.
    RegisterThemePrefabs(*m_Looks);
  }
  void TearDown() override { engine::PrefabRegistry::Clear(); }
  // A member of the derived fixture, so it is destroyed before the asset store in the base.
  engine::Scene m_Scene;
};

// Visits the node first and then its children, depth first, with one and the same callable, so
// counters captured by reference add up over the tree. A return inside the callable ends that
// node's visit only; its children are still walked.
template <class F>
void Walk(engine::SceneNode* n, F&& f) {
  f(n);
  for (int i = 0; i < n->ChildCount(); ++i) Walk(n->GetChild(i), f);
}

TEST_F(Content, EveryPropTheDataNamesIsKnown) {
  for (const ThemeLook& t : m_Looks->Themes)
    for (const RoomLook& r : t.Rooms)
      for (const std::string& p : r.Props) EXPECT_TRUE(IsKnownProp(p)) << engine::EnumName(t.Theme) << "/" << r.Name << ": " << p;
  // Guards the check above, which would also pass if any name at all were accepted.
  EXPECT_FALSE(IsKnownProp("NoSuchProp"));
  EXPECT_EQ(BuildProp(m_Scene, nullptr, "NoSuchProp", m_Looks->Themes.front()), nullptr);
}

TEST_F(Content, TilesKeepWhatGameplayFindsAndUseTheThemesMesh) {
  for (const ThemeLook& t : m_Looks->Themes) {
    const engine::Prefab* prefab = engine::PrefabRegistry::Find(TilePrefabName(t.Theme));
    ASSERT_TRUE(prefab) << engine::EnumName(t.Theme);
    engine::SceneNode* root = prefab->Build(m_Scene, nullptr);
    auto* tile = root->GetComponent<Platform>();
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->m_PlatformImage);
    EXPECT_EQ(tile->m_PlatformImage->Node()->Name(), "Platform Image");
    EXPECT_TRUE(tile->m_Rigidbody);
    EXPECT_TRUE(tile->m_Collider);
    // The picture lies on the top face, not inside the tile.
    EXPECT_GE(tile->m_PlatformImage->Node()->LocalPosition().y, t.TileSize.y / 2);
    int bodies = 0;
    Walk(root, [&](engine::SceneNode* n) {
      if (auto* mr = n->GetComponent<engine::MeshRenderer>()) {
        // Other meshes on the tile are allowed; what matters is that at least one renderer uses
        // the mesh named by the theme.
        bodies += mr->Mesh == t.TileMesh;
        EXPECT_TRUE(mr->SharedMaterial) << n->Name();
      }
    });
    EXPECT_GE(bodies, 1) << engine::EnumName(t.Theme) << " has no " << t.TileMesh << " body";
  }
}

TEST_F(Content, BillboardShowsItsPictureTowardsTheGridAndItsDollHasAHead) {
  for (const ThemeLook& t : m_Looks->Themes) {
    engine::SceneNode* root = engine::PrefabRegistry::Find(BillboardPrefabName(t.Theme))->Build(m_Scene, nullptr);
    auto* board = root->GetComponent<Billboard>();
    ASSERT_TRUE(board);
    ASSERT_TRUE(board->m_Image);
    EXPECT_EQ(board->m_Image->Node()->Name(), "Board Image");
    // In front of the board (towards -z, where the grid is) and facing that way.
    EXPECT_LT(board->m_Image->Node()->LocalPosition().z, -0.15f);
    // Turns the forward axis by the node's world rotation. A z below -0.9 allows the picture to
    // lean about 25 degrees from facing straight at the grid.
    const engine::Vec3 facing = board->m_Image->Node()->Rotation() * engine::Vec3{0, 0, 1};
    EXPECT_LT(facing.z, -0.9f);
    EXPECT_EQ(board->m_Image->Face, engine::SpriteRenderer::Facing::Forward);
    ASSERT_TRUE(board->m_Doll);
    ASSERT_TRUE(board->m_Doll->m_Head);
    EXPECT_EQ(board->m_Doll->m_Head->Name(), "Head");
    // The face (eyes) turns with the head.
    int eyes = 0;
    // Starts at the head, not at the doll, so eyes attached anywhere else would not be counted.
    Walk(board->m_Doll->m_Head.Get(), [&](engine::SceneNode* n) { eyes += n->Name().starts_with("Eye"); });
    EXPECT_EQ(eyes, 2);
  }
}

TEST_F(Content, RoomsHaveWaterAndKeepTheGridAndBillboardClear) {
  engine::SceneNode* parent = m_Scene.CreateNode("Themes");
  BuildThemeSets(m_Scene, parent, *m_Looks);
  // Sets and themes are paired by index from here on, so their counts must agree first.
  ASSERT_EQ(parent->ChildCount(), static_cast<int>(m_Looks->Themes.size()));
  for (int s = 0; s < parent->ChildCount(); ++s) {
    engine::SceneNode* set = parent->GetChild(s);
    EXPECT_FALSE(set->ActiveSelf()) << set->Name();
    auto* theme = set->GetComponent<LevelTheme>();
    ASSERT_TRUE(theme);
    // Called before the rooms are read, as this test never loads the scene.
    theme->SetRefs();
    EXPECT_EQ(theme->m_Rooms.size(), m_Looks->Themes[static_cast<size_t>(s)].Rooms.size());
    for (auto& room : theme->m_Rooms) {
      engine::SceneNode* r = room->Node();
      EXPECT_FALSE(r->ActiveSelf()) << r->Name();
      int water = 0, parts = 0;
      Walk(r, [&](engine::SceneNode* n) {
        auto* mr = n->GetComponent<engine::MeshRenderer>();
        if (!mr) return;
        if (n->Name() == "Water") {
          ++water;
          EXPECT_EQ(mr->Mesh, "Plane");
          // Inside the lambda a failed assertion leaves only this node's visit, and the walk goes
          // on.
          ASSERT_TRUE(mr->SharedMaterial);
          EXPECT_EQ(mr->SharedMaterial->Name(), "Water");
          EXPECT_FLOAT_EQ(n->Position().y, m_Looks->Water.Level);
          // Wide enough to reach the fog and the horizon from the camera.
          EXPECT_GE(n->LossyScale().x * kPlaneMeshSize, 80.0f);
          EXPECT_GE(n->LossyScale().z * kPlaneMeshSize, 80.0f);
          // Water leaves before the clearance check, since it has to run under the grid and the
          // billboard.
          return;
        }
        ++parts;
        // A primitive's extent: unit size times its scale, in any orientation.
        const engine::Vec3 p = n->Position(), sc = n->LossyScale();
        // Half the diagonal of the scaled box, the radius of a ball that holds it however it is
        // turned. Scale (2, 4, 4) gives 0.5 * 6 = 3. It can overstate the extent but not
        // understate it.
        const float reach = 0.5f * std::sqrt(sc.x * sc.x + sc.y * sc.y + sc.z * sc.z);
        // Being outside on one side is enough: beside the clear zone, behind it or before it.
        // Height plays no part, so a prop hanging over the grid fails too.
        const bool clear = std::abs(p.x) - reach >= kClearHalfWidth || p.z - reach >= kClearFarZ ||
                           p.z + reach <= kClearNearZ;
        EXPECT_TRUE(clear) << set->Name() << "/" << r->Name() << "/" << n->Name() << " at (" << p.x << ", " << p.z
                           << ") reach " << reach;
      });
      EXPECT_EQ(water, 1) << r->Name();
      EXPECT_GE(parts, 8) << r->Name() << " is nearly bare";
    }
  }
}

// Only the default theme class tints the water itself; every room must still bring its colour.
TEST_F(Content, SwitchingARoomOnTintsTheWaterWithItsColour) {
  engine::SceneNode* parent = m_Scene.CreateNode("Themes");
  BuildThemeSets(m_Scene, parent, *m_Looks);
  m_Scene.Load();
  for (int s = 0; s < parent->ChildCount(); ++s) {
    auto* theme = parent->GetChild(s)->GetComponent<LevelTheme>();
    theme->SetRefs();
    const ThemeLook& look = m_Looks->Themes[static_cast<size_t>(s)];
    for (size_t i = 0; i < theme->m_Rooms.size(); ++i) {
      theme->Activate();
      // Switches all rooms off first, whatever activating the theme turned on, so that the colour
      // read next comes from switching on room i.
      for (auto& room : theme->m_Rooms) room->Deactivate();
      theme->m_Rooms[i]->Activate();
      // Looked up by name in the shared library, so one room's tint stays there until another room
      // replaces it. That is why a room that brings no colour of its own shows up here.
      const engine::Color got = engine::MaterialLibrary::Instance().Find("Water")->MainColor();
      const engine::Color want = look.Rooms[i].WaterColor;
      EXPECT_NEAR(got.r, want.r, 1e-6f) << look.SetClass << "/" << look.Rooms[i].Name;
      EXPECT_NEAR(got.g, want.g, 1e-6f) << look.SetClass << "/" << look.Rooms[i].Name;
      EXPECT_NEAR(got.b, want.b, 1e-6f) << look.SetClass << "/" << look.Rooms[i].Name;
    }
    // Leaves this theme off before the next one is activated, so their rooms are not on together.
    theme->Deactivate();
  }
}

}  // namespace
}  // namespace tilefall
