// Renders small scenes through a real GL context on SDL's offscreen driver and checks pixels.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderers.h"
#include "engine/render/Shaders.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Ui.h"
#include "engine/window/Window.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

#include <SDL.h>

using namespace engine;

// The GL driver keeps allocations for the life of the process and is unloaded at exit, which
// leak checkers read as leaks without a name. Keeping the driver loaded names its frames, and
// these lines leave its own allocations out of the report.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its unmangled name, hence the C linkage. Each
  // newline-separated entry is one pattern, matched against the module, function and source file
  // names in a leak's stack.
  return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM\nleak:libgallium\n";
}

namespace {

// Takes an extra reference on each driver library. RTLD_NODELETE keeps the code mapped even when
// the last handle is closed, so stacks can still be symbolised at exit. The handles are dropped on
// purpose, and a library that is not installed just yields a null that nobody reads.
void KeepGlDriverLoaded() {
  for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_NOW | RTLD_NODELETE);
}

// The frame size doubles as the coordinate system of the checks below: the centre is pixel (60,
// 100), and 120 x 200 RGBA pixels make 96000 bytes.
constexpr int kW = 120, kH = 200;

// Channels are widened from bytes to int so that differences may go negative and failure messages
// print numbers instead of characters.
struct Rgb {
  int r, g, b;
};

// One hidden window is shared by all tests of a suite, because it is opened and closed in the
// suite hooks, while the scene, camera and pixels are members and so start fresh for each test.
// The derived parameterised fixtures are suites of their own and open the window again through the
// same static pointer.
class OffscreenRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to be set before the window opens, since SDL reads the variable when it picks its video
    // driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    KeepGlDriverLoaded();
    WindowConfig config;
    config.Width = kW;
    config.Height = kH;
    config.Hidden = true;
    config.VSync = false;
    // The static raw pointer takes over ownership until TearDownTestSuite deletes it. If opening
    // fails it stays null and s_Error holds the reason, which SetUp prints when it skips.
    s_Window = Window::Open(config, &s_Error).release();
  }
  static void TearDownTestSuite() {
    delete s_Window;
    s_Window = nullptr;
    // The screen size is static state that outlives the window, so later suites get 540 x 960
    // whatever this one left behind.
    Screen::Set(540, 960, 0);
  }
  void SetUp() override {
    // Skipping leaves SetUp here and the test body does not run, but GoogleTest still calls
    // TearDown. That is why TearDown touches no member that is set up below this line and does not
    // use the window.
    if (!s_Window) GTEST_SKIP() << "no offscreen GL on this machine: " << s_Error;
    // RenderFrame takes no scene argument, so the scene to draw has to be made current first.
    Scene::SetCurrent(&scene);
    RenderSettings::Current() = RenderSettings{};
    // CentreAndSky compares the top of the frame with this colour when a case sets no skybox:
    // about 51, 102 and 229 in bytes.
    RenderSettings::Current().AmbientSkyColor = {0.2f, 0.4f, 0.9f, 1};
    SceneNode* cam = scene.CreateNode("Camera");
    // The camera keeps its default rotation and looks along +z, so a mesh at the origin sits 5
    // units away in the middle of the frame.
    cam->SetPosition({0, 0, -5});
    camera = cam->AddComponent<Camera>();
    camera->Tag = std::string(Camera::kMainCameraTag);
    SceneNode* sun = scene.CreateNode("Sun");
    sun->SetEulerAngles({40, 20, 0});
    sun->AddComponent<Light>();
    scene.Load();
  }

 public:
  // The scene is a member that dies right after this, so the global pointer to it must be cleared.
  // The settings are reset along with the library because Skybox may still point at one of the
  // materials just removed.
  void TearDown() override {
    Scene::SetCurrent(nullptr);
    MaterialLibrary::Instance().Clear();
    RenderSettings::Current() = RenderSettings{};
  }

  // The node is named after its mesh, which lets a test find it again with FindNode("Box").
  // Materials are looked up by name, so calls that pass the same name share one material, and the
  // colour of the last call applies to all of them.
  MeshRenderer* AddMesh(const std::string& mesh, Vec3 position, Color color, const std::string& material) {
    SceneNode* n = scene.CreateNode(mesh);
    n->SetPosition(position);
    auto* mr = n->AddComponent<MeshRenderer>();
    mr->Mesh = mesh;
    mr->SharedMaterial = MaterialLibrary::Instance().GetOrCreate(material);
    mr->SharedMaterial->SetMainColor(color);
    return mr;
  }

  // Draws the current scene and copies the frame into pixels. The size check matters because At
  // indexes the buffer without a bounds check of its own.
  void Render() {
    s_Window->RenderFrame(1.0);
    pixels = s_Window->GetRenderer().ReadPixels(kW, kH);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kW * kH * 4));
  }
  // x, y from the top-left, as in the written PNG.
  Rgb At(int x, int y) const {
    // Rows lie one after another with four bytes per pixel, of which alpha is ignored. At(60, 100)
    // starts at (100 * 120 + 60) * 4 = 48240.
    const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  static inline Window* s_Window = nullptr;
  static inline std::string s_Error;
  Scene scene;
  Camera* camera = nullptr;
  std::vector<uint8_t> pixels;
};

// The name ends up in the test's name, so it may hold letters, digits and underscores but no
// spaces. The build function gets the fixture from outside the class, which is why the helpers and
// members it uses are public.
struct LookCase {
  std::string name;
  std::function<void(OffscreenRenderTest&)> build;
  std::function<bool(Rgb)> centre;  // what the middle of the frame must look like
};

// Adds the parameter through WithParamInterface because the base already derives from
// ::testing::Test; TestWithParam would bring in a second copy of it.
class OffscreenLookTest : public OffscreenRenderTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(OffscreenLookTest, CentreAndSky) {
  GetParam().build(*this);
  Render();
  Rgb c = At(kW / 2, kH / 2);
  EXPECT_TRUE(GetParam().centre(c)) << "centre " << c.r << "," << c.g << "," << c.b;
  // The top rows are sky: its colour, not the clear of an empty frame.
  Rgb top = At(kW / 2, 1);
  // A skybox, if the case set one, replaces the ambient sky colour as the expected value. The fog
  // case goes through the same check with its green fog, so it also pins down that fog leaves the
  // sky alone.
  const Color want = RenderSettings::Current().Skybox ? RenderSettings::Current().Skybox->MainColor()
                                                      : RenderSettings::Current().AmbientSkyColor;
  EXPECT_NEAR(top.r, want.r * 255, 6);
  EXPECT_NEAR(top.g, want.g * 255, 6);
  EXPECT_NEAR(top.b, want.b * 255, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, OffscreenLookTest,
    ::testing::Values(
        LookCase{"RedBox",
                 [](OffscreenRenderTest& t) { t.AddMesh("Box", {0, 0, 0}, {1, 0, 0, 1}, "Red"); },
                 [](Rgb c) { return c.r > 80 && c.g < 40 && c.b < 40; }},
        LookCase{"EveryMeshShapeShowsItsColour",
                 [](OffscreenRenderTest& t) {
                   for (const char* m : {"HexPrism", "Capsule", "Sphere", "Cylinder"})
                     t.AddMesh(m, {0, 0, 0}, {0, 1, 0, 1}, "Green");
                 },
                 [](Rgb c) { return c.g > 80 && c.r < 40 && c.b < 40; }},
        LookCase{"DesaturatedIsGrey",
                 [](OffscreenRenderTest& t) {
                   // Starts from pure red so that equal channels can come from the desaturation
                   // alone. The lower bound on r in the check rules out a black pixel, which would
                   // also count as grey.
                   t.AddMesh("Box", {0, 0, 0}, {1, 0, 0, 1}, "Grey")->SharedMaterial->SetFloat("_Desaturate", 1);
                 },
                 [](Rgb c) { return c.r > 20 && std::abs(c.r - c.g) < 6 && std::abs(c.g - c.b) < 6; }},
        LookCase{"FarBoxFadesIntoFog",
                 [](OffscreenRenderTest& t) {
                   // The camera is at z = -5, so the box is 65 units away, well past the fog end
                   // of 30, and should show the pure fog colour. It is scaled to 20 x 20 to cover
                   // the centre at that distance.
                   t.AddMesh("Box", {0, 0, 60}, {1, 0, 0, 1}, "Red");
                   t.scene.FindNode("Box")->SetLocalScale({20, 20, 1});
                   RenderSettings& rs = RenderSettings::Current();
                   rs.Fog = true;
                   rs.FogColor = {0, 1, 0, 1};
                   rs.FogStartDistance = 5;
                   rs.FogEndDistance = 30;
                 },
                 [](Rgb c) { return c.g > 240 && c.r < 15 && c.b < 15; }},
        LookCase{"SkyboxColourAtTheTop",
                 [](OffscreenRenderTest& t) {
                   Material* sky = MaterialLibrary::Instance().GetOrCreate("Sky");
                   sky->SetMainColor({0.9f, 0.3f, 0.1f, 1});
                   // The settings hold a plain pointer, and the material library keeps the
                   // material itself. CentreAndSky reads the colour back through this pointer for
                   // its expected value.
                   RenderSettings::Current().Skybox = sky;
                   t.AddMesh("Box", {0, 0, 0}, {0, 0, 1, 1}, "Blue");
                 },
                 [](Rgb c) { return c.b > 80 && c.r < 40; }},
        LookCase{"MissingSpriteIsMagenta",
                 [](OffscreenRenderTest& t) {
                   SceneNode* n = t.scene.CreateNode("Card");
                   n->SetRotation(Quat::Euler(0, 180, 0));  // its front towards the camera
                   auto* sr = n->AddComponent<SpriteRenderer>();
                   sr->Face = SpriteRenderer::Facing::Forward;
                   // No picture exists under this name, and the check wants the magenta
                   // placeholder in its place, at almost full strength.
                   sr->Sprite = "No/Such/Picture";
                   sr->Size = {2, 2};
                 },
                 [](Rgb c) { return c.r > 240 && c.g < 15 && c.b > 240; }}),
    [](const auto& info) { return info.param.name; });

TEST_F(OffscreenRenderTest, WaterFillsTheViewBelowTheHorizon) {
  camera->Node()->SetPosition({0, 3, -6});
  camera->Node()->LookAt({0, 0, 0});
  Material* water = MaterialLibrary::Instance().GetOrCreate("Water");
  water->SetMainColor({0.1f, 0.5f, 0.9f, 1});
  SceneNode* n = scene.CreateNode("Water");
  n->SetLocalScale({10, 1, 10});
  auto* mr = n->AddComponent<MeshRenderer>();
  mr->Mesh = "Plane";
  mr->SharedMaterial = water;
  Render();
  // Ten pixels above the bottom edge the downward-tilted camera looks at the plane near its feet.
  // The checks compare channels with each other instead of exact values, following the material's
  // order of blue over green over red.
  Rgb low = At(kW / 2, kH - 10);
  EXPECT_GT(low.b, low.r + 30) << low.r << "," << low.g << "," << low.b;
  EXPECT_GT(low.g, low.r) << low.r << "," << low.g << "," << low.b;
}

TEST_F(OffscreenRenderTest, ShadowDarkensTheGroundUnderABox) {
  // The tiny z offset keeps the view direction from being exactly parallel to the up axis, where a
  // look-at rotation has no defined roll. The sun's direction below carries a small z for the same
  // reason.
  camera->Node()->SetPosition({0, 8, -0.01f});
  camera->Node()->LookAt({0, 0, 0});
  scene.FindNode("Sun")->SetRotation(Quat::LookRotation({0, -1, 0.001f}));
  // Flattened to a thickness of 0.1 around y = 0, the ground has its top at 0.05, the height used
  // for both sample points below.
  AddMesh("Box", {0, 0, 0}, {1, 1, 1, 1}, "Ground")->Node()->SetLocalScale({20, 0.1f, 20});
  AddMesh("Box", {2, 2, 0}, {1, 0, 0, 1}, "Caster")->Node()->SetLocalScale({1.5f, 0.2f, 1.5f});
  Render();
  // The caster floats over x = 2; straight below it the ground is in shadow, at x = -2 it is lit.
  Vec3 shadowed = camera->WorldToScreenPoint({2, 0.05f, 0});
  Vec3 lit = camera->WorldToScreenPoint({-2, 0.05f, 0});
  // Screen points count y from the bottom and At counts from the top, so the row is flipped: y = 0
  // becomes row 199.
  Rgb s = At(static_cast<int>(shadowed.x), kH - 1 - static_cast<int>(shadowed.y));
  Rgb l = At(static_cast<int>(lit.x), kH - 1 - static_cast<int>(lit.y));
  EXPECT_LT(s.g + 40, l.g) << "shadowed " << s.g << " lit " << l.g;
}

TEST_F(OffscreenRenderTest, WrittenPngReadsBackAsTheFrame) {
  AddMesh("Box", {0, 0, 0}, {1, 0, 0, 1}, "Red");
  Render();
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tf_offscreen_frame.png";
  std::string error;
  ASSERT_TRUE(Renderer::WritePng(path, kW, kH, pixels, &error)) << error;
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
  // And a frame that is not blank: the box and the sky differ.
  Rgb c = At(kW / 2, kH / 2), top = At(kW / 2, 1);
  // The sky has about 51 in red and 229 in blue. Even a dimly lit red box passes, since its
  // missing blue alone accounts for more than 100.
  EXPECT_GT(std::abs(c.r - top.r) + std::abs(c.b - top.b), 100);
}

TEST_F(OffscreenRenderTest, ShaderErrorsNameTheShaderAndCarryTheLog) {
  // Each row breaks one stage and keeps the other valid, so the stage named in the error has to be
  // the broken one.
  struct Row {
    ShaderSource source;
    const char* stage;
  };
  const char* goodVs = "void main() { gl_Position = vec4(0.0); }\n";
  const char* goodFs = "out vec4 o;\nvoid main() { o = vec4(1.0); }\n";
  for (const Row& r : {Row{{"BrokenVertex", "void main() { gl_Position = nonsense; }\n", goodFs}, "vertex"},
                       Row{{"BrokenFragment", goodVs, "out vec4 o;\nvoid main() { o = 1; }\n"}, "fragment"}}) {
    std::string error;
    EXPECT_EQ(CompileProgram(r.source, s_Window->IsGles(), &error), 0u);
    EXPECT_NE(error.find("'" + std::string(r.source.Name) + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(r.stage), std::string::npos) << error;
    // The message must be more than 30 characters longer than the shader's name. For the 12
    // letters of BrokenVertex that means over 42, more than the name, quotes and stage would fill.
    EXPECT_GT(error.size(), std::string(r.source.Name).size() + 30) << "the driver's log is missing: " << error;
  }
  std::string error;
  // The same good sources that accompany the broken ones must link, which shows that the failures
  // above came from the broken stage. The program belongs to the caller and is deleted below.
  const uint32_t good = CompileProgram({"Good", goodVs, goodFs}, s_Window->IsGles(), &error);
  EXPECT_NE(good, 0u) << error;
  if (good) gl::DeleteProgram(good);
}

TEST_F(OffscreenRenderTest, EventsBecomeFingersPauseAndQuit) {
  // Touches and the quit flag are static, so leftovers from another test would change the counts
  // here.
  Input::Reset();
  Application::ResetSettings();
  std::vector<bool> pauses;
  // The handler captures a local by reference while the window outlives the test, so it has to be
  // removed before the end of the body.
  s_Window->SetPauseHandler([&](bool p) { pauses.push_back(p); });
  // SDL_PushEvent copies the event into its queue, so passing the address of the by-value
  // parameter is fine and the same event object can be changed and pushed again.
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 30;
  motion.motion.y = 50;
  // Frame 1: the mouse goes down 20 px below the top: y counts from the bottom.
  push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  s_Window->PumpEvents();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).Position.x, 10);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).Position.y, kH - 20);
  // Frame 2: a drag, then a touch-screen finger, which gets the next free id.
  push(motion);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  // SDL's id is arbitrary, and the game sees a small one instead: the mouse already holds 0, so
  // this finger becomes 1.
  finger.tfinger.fingerId = 991;
  // SDL gives finger positions as fractions of the window measured from the top. 0.25 down is 0.75
  // up, so the touch lands at (60, 150).
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  push(finger);
  s_Window->PumpEvents();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
  // The drag goes from 20 to 50 pixels below the top, which is 180 to 150 from the bottom, a
  // change of -30.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).DeltaPosition.y, -30);
  EXPECT_EQ(Input::GetTouch(1).FingerId, 1);
  EXPECT_FLOAT_EQ(Input::GetTouch(1).Position.x, kW * 0.5f);
  EXPECT_FLOAT_EQ(Input::GetTouch(1).Position.y, kH * 0.75f);
  // Frame 3: lifts, background and back, close.
  push(mouse(SDL_MOUSEBUTTONUP, 30, 50));
  finger.type = SDL_FINGERUP;
  push(finger);
  SDL_Event app{};
  app.type = SDL_APP_WILLENTERBACKGROUND;
  push(app);
  app.type = SDL_APP_WILLENTERBACKGROUND;  // a repeat is not a second pause
  push(app);
  app.type = SDL_APP_DIDENTERFOREGROUND;
  push(app);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  s_Window->PumpEvents();
  // Lifted touches are still reported in the frame in which they end, so the count stays at two.
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Ended);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Application::QuitRequested());
  s_Window->SetPauseHandler(nullptr);
  Application::ResetSettings();
  Input::Reset();
}

TEST_F(OffscreenRenderTest, GridOfTilesIsOneInstancedDraw) {
  // The 64 tiles share one mesh and one material, which is what lets them go into a single batch;
  // a different material name per tile would split it.
  for (int x = 0; x < 8; ++x)
    for (int z = 0; z < 8; ++z) AddMesh("HexPrism", {x * 1.1f - 4, -2, z * 1.1f}, {1, 1, 1, 1}, "Tile");
  Render();
  const RenderStats& st = s_Window->GetRenderer().Stats();
  EXPECT_EQ(st.Batches, 1);
  EXPECT_EQ(st.Instances, 64);
  EXPECT_EQ(st.DrawCalls, 3);  // sky, shadow casters, tiles
}

}  // namespace

namespace {

struct UiFillCase {
  std::string name;
  Image::FillMethod fill;
  float amount;
  bool leftColoured, rightColoured;  // samples at a quarter and three quarters across
};

class OffscreenUiTest : public OffscreenRenderTest, public ::testing::WithParamInterface<UiFillCase> {};

TEST_P(OffscreenUiTest, ImageFillsWhatItsFillSays) {
  const UiFillCase& c = GetParam();
  SceneNode* canvasNode = scene.CreateNode("Canvas");
  canvasNode->AddComponent<Canvas>();
  canvasNode->AddComponent<UiRect>();
  SceneNode* imageNode = scene.CreateNode("Image", canvasNode);
  auto* rect = imageNode->AddComponent<UiRect>();
  // Anchors at opposite corners with no extra size stretch the image over the whole canvas, so a
  // fill fraction is also a fraction of the frame.
  rect->AnchorMin = {0, 0};
  rect->AnchorMax = {1, 1};
  rect->SizeDelta = {0, 0};
  auto* image = imageNode->AddComponent<Image>();
  image->Tint = {1, 0, 0, 1};
  image->Fill = c.fill;
  image->FillAmount = c.amount;
  Render();
  // A case with no coloured sample sets a lower bound of zero, which leaves the renderer free to
  // skip an empty image or to submit it.
  EXPECT_GE(s_Window->GetRenderer().Stats().UiDrawCalls, c.leftColoured || c.rightColoured ? 1 : 0);
  // The samples sit at x = 30 and x = 90, on either side of the half-fill edge at 60 and far
  // enough from it that edge blending does not matter.
  for (auto [x, coloured] : {std::pair{kW / 4, c.leftColoured}, std::pair{3 * kW / 4, c.rightColoured}}) {
    Rgb p = At(x, kH / 2);
    // Where nothing is filled the blue sky shows through, which fails this test in every channel.
    const bool red = p.r > 240 && p.g < 15 && p.b < 15;
    EXPECT_EQ(red, coloured) << "x " << x << ": " << p.r << "," << p.g << "," << p.b;
  }
}

INSTANTIATE_TEST_SUITE_P(Fills, OffscreenUiTest,
                         ::testing::Values(UiFillCase{"Whole", Image::FillMethod::None, 1, true, true},
                                           UiFillCase{"HalfFromTheLeft", Image::FillMethod::Horizontal, 0.5f, true, false},
                                           UiFillCase{"Empty", Image::FillMethod::Horizontal, 0, false, false},
                                           // Clockwise from 12 o'clock: half covers the right side.
                                           UiFillCase{"RadialHalf", Image::FillMethod::Radial360, 0.5f, false, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
