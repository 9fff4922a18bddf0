// The renderer without GL: what a frame gathers and counts, and sprite file checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "support/Paths.h"

using namespace engine;

namespace {

// Runs the renderer with no GL context: Render still gathers the scene, groups it and fills Stats,
// which is what the tests read. The current scene, the render settings and the material library
// are shared by the whole process, so SetUp and TearDown put them back around each test.
class NullRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::SetCurrent(&scene);
    RenderSettings::Current() = RenderSettings{};
    // The process id keeps test programs running at the same time out of each other's files. Tests
    // within one process take turns with the same path, since TearDown removes it.
    dir = std::filesystem::temp_directory_path() / ("tf_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites" / "Set");
    renderer.SetDataRoot(dir);
  }
  void TearDown() override {
    Scene::SetCurrent(nullptr);
    MaterialLibrary::Instance().Clear();
    std::filesystem::remove_all(dir);
  }
  // The same material name gives the same shared Material, so a change made through one renderer's
  // SharedMaterial reaches the others that use the name. An empty name means no material at all.
  MeshRenderer* Mesh(const std::string& mesh, const std::string& material) {
    auto* mr = scene.CreateNode(mesh)->AddComponent<MeshRenderer>();
    mr->Mesh = mesh;
    mr->SharedMaterial = material.empty() ? nullptr : MaterialLibrary::Instance().GetOrCreate(material);
    return mr;
  }
  SpriteRenderer* Sprite(const std::string& name) {
    auto* sr = scene.CreateNode("Sprite")->AddComponent<SpriteRenderer>();
    sr->Sprite = name;
    return sr;
  }
  void WritePng(const std::string& sprite) {
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    std::string error;
    ASSERT_TRUE(Renderer::WritePng(renderer.SpritePath(sprite), 4, 4, px, &error)) << error;
  }

  Scene scene;
  Renderer renderer;
  std::filesystem::path dir;
};

TEST_F(NullRendererTest, GroupsByMeshWhateverTheMaterial) {
  for (int i = 0; i < 64; ++i) Mesh("HexPrism", "Tile");
  Mesh("HexPrism", "Board");                             // other material, same group
  for (int i = 0; i < 3; ++i) Mesh("Box", "Tile");      // other mesh
  for (int i = 0; i < 2; ++i) Mesh("Arrow", "Prop");    // unknown: joins the boxes
  Mesh("Box", "Prop")->CastShadows = false;              // kept out of the shadow pass
  Mesh("Box", "")->SetEnabled(false);                    // not drawn
  scene.CreateNode("Sun")->AddComponent<Light>();
  scene.Load();
  renderer.Render(100, 100, 0);
  const RenderStats& s = renderer.Stats();
  EXPECT_FALSE(renderer.HasGl());
  // The groups are 64 + 1 HexPrism, 3 + 2 Box with the unknown Arrow among them, and the one Box
  // that casts no shadow: CastShadows splits a mesh's instances where the material does not. The
  // disabled Box counts nowhere.
  EXPECT_EQ(s.Batches, 3);
  EXPECT_EQ(s.Instances, 65 + 5 + 1);
  EXPECT_EQ(s.ShadowCasterDraws, 2);
  EXPECT_EQ(s.DrawCalls, 1 + 3 + 2);  // sky, groups, casters
}

TEST_F(NullRendererTest, WaterIsItsOwnGroupAndCastsNoShadow) {
  Mesh("Plane", "Water");
  Mesh("Plane", "Floor");
  scene.CreateNode("Sun")->AddComponent<Light>();
  scene.Load();
  renderer.Render(100, 100, 0);
  // Both nodes use the Plane mesh, so here the material does split the group, unlike Tile and
  // Board above.
  EXPECT_EQ(renderer.Stats().Batches, 2);
  EXPECT_EQ(renderer.Stats().ShadowCasterDraws, 1);
}

// The sky material can be freed by the library (a new scene, another benchmark) while the
// scene-wide settings still name it: the next frame must read it as gone, not freed memory.
TEST_F(NullRendererTest, ASkyMaterialFreedByTheLibraryReadsAsNoSky) {
  Material* sky = MaterialLibrary::Instance().GetOrCreate("Sky");
  sky->SetColor("_Color", Color{0.1f, 0.2f, 0.3f, 1});
  // Skybox has to notice the material's end by itself: nothing here resets it before the check
  // that it reads as false.
  RenderSettings::Current().Skybox = sky;
  Mesh("Box", "");  // no material of its own: the library's clear frees only the sky
  scene.Load();
  renderer.Render(64, 64, 0);
  MaterialLibrary::Instance().Clear();
  EXPECT_FALSE(RenderSettings::Current().Skybox);
  renderer.Render(64, 64, 0);  // under ASan a dangling sky is a use after free here
  EXPECT_EQ(renderer.Stats().Batches, 1);
}

TEST_F(NullRendererTest, NoShadowPassWithoutACastingLightOrDistance) {
  struct Row {
    bool light, lightShadows;
    float distance;
    int casterDraws;
  };
  // A shadow pass needs a light, that light's Shadows flag and a distance above zero. The first
  // three rows each take one of these away and expect no caster draw; the last has all three and
  // expects one.
  for (Row r : {Row{false, true, 40, 0}, Row{true, false, 40, 0}, Row{true, true, 0, 0}, Row{true, true, 40, 1}}) {
    Scene local;
    Scene::SetCurrent(&local);
    local.CreateNode("Box")->AddComponent<MeshRenderer>();
    if (r.light) local.CreateNode("Sun")->AddComponent<Light>()->Shadows = r.lightShadows;
    local.Load();
    RenderSettings::Current().ShadowDistance = r.distance;
    renderer.Render(64, 64, 0);
    // The three values name the failing row: 1040 is a light without shadows at distance 40.
    EXPECT_EQ(renderer.Stats().ShadowCasterDraws, r.casterDraws) << r.light << r.lightShadows << r.distance;
  }
  Scene::SetCurrent(&scene);
}

TEST_F(NullRendererTest, ParticlesAdvanceWithRenderedTimeAndDrawAsOneGroup) {
  auto* ps = scene.CreateNode("Sparks")->AddComponent<ParticleSystem>();
  ps->Burst = 5;
  // With no steady emission the burst alone sets the count, so it can only stay at five or fall.
  ps->EmissionRate = 0;
  ps->StartLifetime = 0.5f;
  scene.Load();
  ps->Play();
  renderer.Render(64, 64, 10.0);
  EXPECT_EQ(renderer.Stats().Instances, 5);
  EXPECT_EQ(renderer.Stats().Batches, 1);
  renderer.Render(64, 64, 10.1);  // a tenth of a second: still alive
  EXPECT_EQ(ps->ParticleCount(), 5);
  renderer.Render(64, 64, 10.2);
  renderer.Render(64, 64, 10.3);
  renderer.Render(64, 64, 20.0);  // a stall counts as a tenth only
  EXPECT_EQ(ps->ParticleCount(), 5);
  // The four steps since the first frame have aged the particles by 0.1 each, 0.4 in all, with the
  // gap of 9.7 seconds counted as 0.1. This step brings them to their 0.5 lifetime and they go.
  renderer.Render(64, 64, 20.1);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_EQ(renderer.Stats().Instances, 0);
}

TEST_F(NullRendererTest, SpritesGroupByPictureAndSkipEmptyOnes) {
  WritePng("Set/A");
  for (int i = 0; i < 5; ++i) Sprite("Set/A");
  Sprite("Set/B");  // missing: drawn as a placeholder, still one group
  Sprite("Set/B");
  Sprite("");        // cleared: nothing
  scene.Load();
  renderer.Render(64, 64, 0);
  EXPECT_EQ(renderer.Stats().Batches, 2);
  EXPECT_EQ(renderer.Stats().Instances, 7);
}

TEST_F(NullRendererTest, FramesReuseBatchesWhenTheSceneShrinks) {
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 4; ++i) boxes.push_back(Mesh(i < 2 ? "Box" : "Sphere", "A"));
  scene.Load();
  renderer.Render(64, 64, 0);
  EXPECT_EQ(renderer.Stats().Batches, 2);
  // Entries 2 and 3 are the spheres, so their whole group empties while the two boxes stay. The
  // same renderer draws both frames, so anything left over from the first would show in the
  // counts.
  boxes[2]->SetEnabled(false);
  boxes[3]->SetEnabled(false);
  renderer.Render(64, 64, 0);
  EXPECT_EQ(renderer.Stats().Batches, 1);  // an emptied group draws nothing
  EXPECT_EQ(renderer.Stats().Instances, 2);
}

TEST_F(NullRendererTest, PreloadNamesTheFirstBadFile) {
  WritePng("Set/Good");
  // The temporary stream closes at the end of this statement, so the text is written out before
  // Preload reads the file.
  std::ofstream(renderer.SpritePath("Set/Broken")) << "not a png";
  struct Row {
    std::vector<std::string> sprites;
    bool ok;
    std::string mentions, bad;
  };
  // An empty list succeeds. The last row has two bad files of different kinds, and the error must
  // be about Set/Broken because it comes first in the list.
  for (const Row& r : {Row{{"Set/Good"}, true, "", ""}, Row{{}, true, "", ""},
                       Row{{"Set/Good", "Set/Missing"}, false, "missing sprite file: ", "Set/Missing"},
                       Row{{"Set/Broken", "Set/Missing"}, false, "unreadable sprite file: ", "Set/Broken"}}) {
    std::string error;
    EXPECT_EQ(renderer.Preload(r.sprites, &error), r.ok) << error;
    if (r.ok) continue;
    EXPECT_EQ(error.find(r.mentions), 0u) << error;
    EXPECT_NE(error.find(renderer.SpritePath(r.bad).string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

// A 4 x 4 frame takes 64 bytes and gets 10, so it is refused for its size. The 1 x 1 frame has its
// right 4 bytes and fails on the missing directory instead, with the path in the message.
TEST(RendererPngTest, RefusesAFrameThatDoesNotFitItsSize) {
  std::string error;
  EXPECT_FALSE(Renderer::WritePng("/tmp/never.png", 4, 4, std::vector<uint8_t>(10), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Renderer::WritePng("/no/such/dir/x.png", 1, 1, std::vector<uint8_t>(4), &error));
  EXPECT_NE(error.find("/no/such/dir/x.png"), std::string::npos);
}

}  // namespace

namespace {

const std::string kFontFile = std::string(TILEFALL_SOURCE_DIR) + "/data/fonts/DejaVuSans-Bold.ttf";

TEST_F(NullRendererTest, PatternsShareTheMeshGroupAndBlobsAreTheirOwnUnshadowedGroup) {
  struct Look {
    const char* material;
    float pattern;
  };
  // Each look goes on one capsule and one sphere, and the sphere gets the pattern too because both
  // share the material by name. Five patterns still make one group for each mesh.
  for (Look l : {Look{"Plain", 0}, Look{"Stripes", 1}, Look{"Dots", 2}, Look{"Checker", 3}, Look{"Bars", 4}}) {
    Material* m = Mesh("Capsule", l.material)->SharedMaterial;
    m->SetFloat("_Pattern", l.pattern);
    m->SetColor("_Color2", {1, 1, 0, 1});
    Mesh("Sphere", l.material);
  }
  for (int i = 0; i < 3; ++i) Mesh("Blob", "Shadow")->SharedMaterial->SetMainColor({0, 0, 0, 0.5f});
  Mesh("Blob", "")->CastShadows = true;  // a blob never casts, whatever the flag says
  scene.CreateNode("Sun")->AddComponent<Light>();
  scene.Load();
  renderer.Render(64, 64, 0);
  const RenderStats& s = renderer.Stats();
  EXPECT_EQ(s.Batches, 3);  // capsules, spheres, blobs
  EXPECT_EQ(s.Instances, 5 + 5 + 4);
  EXPECT_EQ(s.ShadowCasterDraws, 2);
  EXPECT_EQ(s.DrawCalls, 1 + 3 + 2);
}

class NullTextTest : public NullRendererTest {
 protected:
  void TearDown() override {
    // Loaded fonts are shared by the whole process, so they are dropped after each test, before
    // the base class removes the directory that may hold a copied font file.
    TextMesh::ClearFonts();
    NullRendererTest::TearDown();
  }
  TextMesh* Label(const std::string& text, const std::string& font = "") {
    auto* tm = scene.CreateNode("Label")->AddComponent<TextMesh>();
    tm->Text = text;
    tm->FontPath = font;
    return tm;
  }
};

TEST_F(NullTextTest, LabelsSharingAFontAreOneCall) {
  ASSERT_TRUE(TextMesh::SetDefaultFont(kFontFile));
  Label("456");
  Label("007")->OutlineColor = {0, 0, 0, 1};  // outlines do not add calls or glyphs
  Label("1 2");                               // the space has no glyph
  Label("");                                  // nothing
  Label("99")->SetEnabled(false);
  Label("88", kFontFile);                     // the default's own file: the same atlas
  scene.Load();
  renderer.Render(64, 64, 0);
  // Glyphs count by their places in the text, not by distinct shapes: 456 and 007 give 3 each, the
  // two digits around the space give 2, and 88 gives 2.
  EXPECT_EQ(renderer.Stats().TextGlyphs, 3 + 3 + 2 + 2);
  EXPECT_EQ(renderer.Stats().TextDrawCalls, 1);
  EXPECT_EQ(renderer.Stats().DrawCalls, 1 + 1);  // sky, text
}

TEST_F(NullTextTest, FontsResolveByPathThenFallBack) {
  // The copy has the same bytes under another path, so the second call it costs shows that atlases
  // are told apart by path.
  const std::string copy = (dir / "Other.ttf").string();
  std::filesystem::copy_file(kFontFile, copy);
  struct Row {
    const char* name;
    bool setDefault;
    std::string fontPath;
    bool drawn;
    int calls;  // with one default-font label beside it
  };
  for (const Row& r : {Row{"no font anywhere", false, "", false, 0}, Row{"default only", true, "", true, 1},
                       Row{"another file is another atlas", true, copy, true, 2},
                       Row{"a missing file falls back", true, (dir / "None.ttf").string(), true, 1},
                       Row{"missing and no default", false, (dir / "None.ttf").string(), false, 0}}) {
    // A default left from an earlier row would give the rows without one a font to fall back on.
    TextMesh::ClearFonts();
    Scene local;
    Scene::SetCurrent(&local);
    if (r.setDefault) {
      ASSERT_TRUE(TextMesh::SetDefaultFont(kFontFile)) << r.name;
    }
    auto* tm = local.CreateNode("Label")->AddComponent<TextMesh>();
    tm->Text = "12";
    tm->FontPath = r.fontPath;
    // This label uses the default font. It adds a second call beside the copied font, shares one
    // call with the label that fell back, and stays undrawn when there is no default.
    local.CreateNode("Plain")->AddComponent<TextMesh>()->Text = "3";
    local.Load();
    EXPECT_EQ(tm->ResolveFont() != nullptr, r.drawn) << r.name;
    renderer.Render(64, 64, 0);
    EXPECT_EQ(renderer.Stats().TextDrawCalls, r.calls) << r.name;
  }
  Scene::SetCurrent(&scene);
}

TEST(TextMeshFontTest, ABadDefaultIsRefusedAndTheOldOneStays) {
  ASSERT_TRUE(TextMesh::SetDefaultFont(kFontFile));
  // A TextMesh with no path of its own resolves to the default, so comparing these pointers later
  // proves that the same loaded font is still in place.
  const Font* before = TextMesh().ResolveFont();
  std::string error;
  EXPECT_FALSE(TextMesh::SetDefaultFont("/no/such/font.ttf", &error));
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
  EXPECT_EQ(TextMesh().ResolveFont(), before);
  TextMesh::ClearFonts();
}

TEST(TextMeshLayoutTest, CapitalsAreHeightTallAndCentredOnTheNode) {
  auto font = Font::Load(kFontFile).Loaded;
  ASSERT_NE(font, nullptr);
  struct Row {
    std::string text;
    float height;
  };
  for (const Row& r : {Row{"H", 0.5f}, Row{"456", 0.2f}, Row{"007", 2.0f}}) {
    TextMesh tm;
    tm.Text = r.text;
    tm.Height = r.height;
    std::vector<GlyphQuad> quads;
    ASSERT_TRUE(tm.Layout(*font, quads)) << r.text;
    ASSERT_EQ(quads.size(), r.text.size());
    // Starting from reversed extremes lets the first quad set both corners of the bounding box.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const GlyphQuad& q : quads) {
      lo = {std::min(lo.x, q.Min.x), std::min(lo.y, q.Min.y)};
      hi = {std::max(hi.x, q.Max.x), std::max(hi.y, q.Max.y)};
    }
    // Digits stand about as tall as capitals; a little slack for the font's overshoot.
    EXPECT_NEAR(hi.y - lo.y, r.height, r.height * 0.06f) << r.text;
    // The slack grows with the text: at height 0.2 the middle may be off by 0.01 up or down and by
    // 0.02 sideways.
    EXPECT_NEAR((hi.y + lo.y) * 0.5f, 0, r.height * 0.05f) << r.text;
    EXPECT_NEAR((hi.x + lo.x) * 0.5f, 0, r.height * 0.1f) << r.text;
  }
  TextMesh none;
  std::vector<GlyphQuad> quads;
  // Height must be above zero: for these two Layout returns false even though the text has a
  // glyph.
  for (float h : {0.0f, -1.0f}) {
    none.Text = "1";
    none.Height = h;
    EXPECT_FALSE(none.Layout(*font, quads)) << h;
  }
}

}  // namespace
