/*
 * Runs the small visual components in a bare engine and checks the state they leave on nodes,
 * materials, meshes and canvases. Tests build nodes with the fixture's Make, set the components'
 * public fields, then call Load and step frames of 0.025 s; fields that matter at enabling have to
 * be set before Load, since several components already act there. Expected values follow from the
 * frame count, so changing the step or a count means working them out again. The suites with a
 * case table run one body over several modes or screens. The screen size is set through static
 * calls, outside the engine each test owns, so tests that change it put 540 by 960 back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Ui.h"
#include "gameplay/player/CameraSwitcher.h"
#include "ui/widgets/visual/FaceCamera.h"
#include "ui/widgets/visual/FadeCanvas.h"
#include "engine/render/Renderer.h"
#include "ui/widgets/visual/FixedTimeParticleSystem.h"
#include "ui/widgets/visual/IphoneXDiagram.h"
#include "ui/widgets/visual/LookAtCam.h"
#include "ui/widgets/visual/LookAtTarget.h"
#include "ui/widgets/visual/RandomMeshSelector.h"
#include "ui/widgets/visual/SimpleRotator.h"
#include "ui/widgets/visual/SimpleRotatorV2.h"
#include "ui/widgets/visual/UVPanner.h"
#include "ui/widgets/visual/UVPannerPerformance.h"

using namespace tilefall::testing;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// Each step kind turns the node once per frame (every frame here holds one physics step).
class SimpleRotatorCases : public WidgetFixture, public ::testing::WithParamInterface<int> {};

// Eight frames of 0.025 s make 0.2 s, and 90 degrees per second over that is 18 degrees. The
// expectation is the same for all three kinds because a frame and a physics step are equally long
// here.
TEST_P(SimpleRotatorCases, TurnsOncePerStepOfItsKind) {
  engine::SceneNode* node = Make("Fan");
  auto* r = node->AddComponent<SimpleRotator>();
  r->UpdateType = GetParam();
  r->Speed = 90;
  r->RotationVector = {0, 1, 0};
  Load();
  Frames(8);  // 0.2 s
  EXPECT_LT(AngleBetween(node->LocalRotation(), Quat::Euler(0, 18, 0)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(SimpleRotator, SimpleRotatorCases, ::testing::Values(0, 1, 2));

// The length of RotationVector counts as well as its direction: 45 degrees per second for 0.5 s is
// 22.5, and the vector's length of 2 doubles it to 45.
TEST_F(WidgetFixture, SimpleRotatorV2TurnsAboutItsOwnAxes) {
  engine::SceneNode* node = Make("Fan");
  node->SetLocalRotation(Quat::Euler(90, 0, 0));
  auto* r = node->AddComponent<SimpleRotatorV2>();
  r->Speed = 45;
  r->RotationVector = {0, 0, 2};
  Load();
  Frames(20);  // 0.5 s: 45 degrees about the node's own z
  // The turn is multiplied on the right, which applies it in the node's own frame. The initial
  // tilt of 90 degrees is what tells this apart from a turn about the parent's z, which would
  // stand on the left.
  EXPECT_LT(AngleBetween(node->LocalRotation(), Quat::Euler(90, 0, 0) * Quat::Euler(0, 0, 45)), 0.05f);
}

TEST_F(WidgetFixture, UVPannerScalesThenScrollsItsOwnCopy) {
  engine::SceneNode* node = Make("Sea");
  node->AddComponent<engine::MeshRenderer>()->Mesh = "Plane";
  auto* panner = node->AddComponent<UVPanner>();
  panner->UVScale = {2, 3};
  panner->UVPanDirection = {1, -1};
  panner->AnimationSpeed = 0.5f;
  Load();
  Frames(1);  // Start, then the first scroll
  // Kept by value as a fixed baseline for the comparison after eight more frames.
  const std::vector<Vec2> first = panner->TexCoords();
  // With no coordinates the loop at the end would pass without checking anything.
  ASSERT_FALSE(first.empty());
  float maxU = 0, maxV = 0;
  for (Vec2 uv : first) maxU = std::max(maxU, uv.x), maxV = std::max(maxV, uv.y);
  // One frame scrolls by 0.5 * 0.025 = 0.0125, added after the scale. Scrolling before scaling
  // would give 2 * 0.0125 = 0.025 here and 0.0375 in v.
  EXPECT_NEAR(maxU, 2 + 0.0125f, 1e-4f);
  EXPECT_NEAR(maxV, 3 - 0.0125f, 1e-4f);
  // Eight frames scroll by 8 * 0.0125 = 0.1 whatever the UV scale, so the scale must be applied
  // once and not again on each frame.
  Frames(8);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_NEAR(panner->TexCoords()[i].x - first[i].x, 0.1f, 1e-4f);
    EXPECT_NEAR(panner->TexCoords()[i].y - first[i].y, -0.1f, 1e-4f);
  }
}

TEST_F(WidgetFixture, UVPannerPerformanceShowsTheOffsetOneFrameLate) {
  engine::Material material("Waves");
  auto* panner = Make("Sea")->AddComponent<UVPannerPerformance>();
  panner->Material = &material;
  panner->AnimationDir = {1, 0.5f};
  panner->AnimationSpeed = 2;
  Load();
  Frames(1);
  EXPECT_FLOAT_EQ(material.GetTextureOffset("_MainTex").x, 0);
  Frames(1);
  EXPECT_NEAR(material.GetTextureOffset("_MainTex").x, 0.05f, 1e-5f);
  EXPECT_NEAR(material.GetTextureOffset("_MainTex").y, 0.025f, 1e-5f);
  // The same offset is also written as a plain float property, which has to agree with the texture
  // offset.
  EXPECT_NEAR(material.GetFloat("_MainTexOffset.x"), 0.05f, 1e-5f);
  EXPECT_NEAR(panner->Offset().x, 0.1f, 1e-5f);
}

// A camera up and behind the origin, looking at it.
class CameraFixture : public WidgetFixture {
 public:
  engine::Camera* AddCamera(Vec3 at, Quat rotation) {
    engine::SceneNode* node = Make("Main Camera");
    node->SetPosition(at);
    node->SetRotation(rotation);
    auto* cam = node->AddComponent<engine::Camera>();
    // The tag is the only thing that marks this camera for LookAtCam, which is given no reference
    // to it in its test.
    cam->Tag = std::string(engine::Camera::kMainCameraTag);
    return cam;
  }
  // Degrees between the node's forward and the direction to a point.
  static float AimError(const engine::SceneNode* node, Vec3 point) {
    Vec3 to = (point - node->Position()).Normalized();
    return engine::Quat::Angle(Quat::LookRotation(node->Forward()), Quat::LookRotation(to));
  }
};

TEST_F(CameraFixture, LookAtCamPointsAtTheCameraEveryFrame) {
  engine::Camera* cam = AddCamera({0, 5, -10}, Quat::Identity());
  engine::SceneNode* label = Make("Label");
  label->SetPosition({2, 0, 3});
  label->AddComponent<LookAtCam>();
  Load();
  Frames(1);
  EXPECT_LT(AimError(label, {0, 5, -10}), 0.5f);
  // Moving the camera between frames catches an aim that is taken once and then kept.
  cam->Node()->SetPosition({-6, 1, 4});
  Frames(1);
  EXPECT_LT(AimError(label, {-6, 1, 4}), 0.5f);
}

TEST_F(CameraFixture, FaceCameraCopiesTheManagersMainCamera) {
  engine::Camera* cam = AddCamera({0, 5, -10}, Quat::Euler(30, 45, 0));
  Make("CameraManager")->AddComponent<CameraManager>()->m_MainCamera = cam;
  engine::SceneNode* board = Make("Board");
  board->AddComponent<FaceCamera>();
  Load();
  // No frame has run yet, so the copy must already have happened while loading.
  EXPECT_LT(AngleBetween(board->Rotation(), cam->Node()->Rotation()), 0.01f);  // on enable
  cam->Node()->SetRotation(Quat::Euler(10, -60, 0));
  Frames(1);
  EXPECT_LT(AngleBetween(board->Rotation(), cam->Node()->Rotation()), 0.01f);
}

// The scene does hold a tagged camera, turned away from identity. The board staying at identity
// shows that the camera is taken from the manager and not found by its tag.
TEST_F(CameraFixture, FaceCameraWithoutManagerLeavesTheNodeAlone) {
  AddCamera({0, 5, -10}, Quat::Euler(30, 45, 0));
  engine::SceneNode* board = Make("Board");
  board->AddComponent<FaceCamera>();
  Load();
  Frames(1);
  EXPECT_LT(AngleBetween(board->Rotation(), Quat::Identity()), 0.01f);
}

struct LookCase {
  const char* name;
  bool useUp;
  Vec3 target;
};

// Loads with a target set, then follows the remaining angle as it shrinks.
class LookAtTargetCases : public CameraFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTargetCases, EasesTowardsTheTarget) {
  const LookCase& c = GetParam();
  engine::SceneNode* target = Make("Target");
  target->SetPosition(c.target);
  engine::SceneNode* eye = Make("Eye");
  auto* look = eye->AddComponent<LookAtTarget>();
  look->m_IsUseUpDirection = c.useUp;
  look->m_Target = target;
  // The eye is never moved from the origin, so the target's position is also the direction to it.
  Quat full = Quat::LookRotation(c.target);
  // Without the up direction the height of the target is dropped: {5, 5, 0} asks for a turn of 90
  // degrees about the vertical and no pitch.
  if (!c.useUp) full = Quat::Euler(0, full.EulerAngles().y, 0);
  const float start = AngleBetween(Quat::Identity(), full);
  Load();  // enabling takes the first share
  if (c.useUp) {
    // Each step closes 30 percent of the remaining angle. For {5, 5, 0} the start is about 98.4
    // degrees, so about 68.9 remain after enabling and 48.2 after one frame.
    EXPECT_NEAR(AngleBetween(eye->Rotation(), full), start * 0.7f, 0.5f);
    Frames(1);
    EXPECT_NEAR(AngleBetween(eye->Rotation(), full), start * 0.49f, 0.5f);
  } else {
    // This mode is only required not to have arrived in one jump; the size of its first share is
    // left open.
    EXPECT_GT(AngleBetween(eye->Rotation(), full), 1.0f);
  }
  // Thirty more shares of 30 percent leave well under a thousandth of the angle, far inside the
  // tolerance.
  Frames(30);
  EXPECT_LT(AngleBetween(eye->Rotation(), full), 0.1f);
  if (!c.useUp) {
    // Only the turn about the vertical axis is kept.
    EXPECT_NEAR(eye->Up().y, 1, 1e-4f);
  }
}

const LookCase kLookCases[] = {
    {"WithUp", true, {5, 5, 0}},
    {"YawOnly", false, {5, 5, 0}},
    {"YawOnlyBehind", false, {-3, -2, -4}},
};

INSTANTIATE_TEST_SUITE_P(LookAtTarget, LookAtTargetCases, ::testing::ValuesIn(kLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// m_Target is left unset, and the component must then keep the rotation as it is through loading
// and later frames.
TEST_F(WidgetFixture, LookAtTargetWithoutLevelDoesNothing) {
  engine::SceneNode* eye = Make("Eye");
  eye->AddComponent<LookAtTarget>();
  Load();
  Frames(2);
  EXPECT_LT(AngleBetween(eye->Rotation(), Quat::Identity()), 0.01f);
}

// FadeCanvas over half a second.
class FadeCanvasTest : public WidgetFixture {
 public:
  // Duration and snap flag are set before Load because enabling the node starts the fade and reads
  // them. The pointers below are null until this has run, so each test calls it first.
  void Build(bool snapOnce) {
    m_Node = Make("Screen");
    m_Group = m_Node->AddComponent<engine::CanvasGroup>();
    m_Fade = m_Node->AddComponent<FadeCanvas>();
    m_Fade->m_Duration = 0.5f;
    m_Fade->m_SnapOnce = snapOnce;
    Load();
  }
  engine::SceneNode* m_Node = nullptr;
  engine::CanvasGroup* m_Group = nullptr;
  FadeCanvas* m_Fade = nullptr;
};

TEST_F(FadeCanvasTest, FadesInEachTimeItIsEnabled) {
  Build(false);
  const struct {
    // Seconds are counted from the previous row, so the rows look at 0, 0.25, 0.5 and 1 s. The
    // first plays no frame and sees the alpha that enabling left; the last checks that the alpha
    // stays at 1 once the fade is over.
    float seconds, alpha;
  } steps[] = {{0, 0}, {0.25f, 0.5f}, {0.25f, 1}, {0.5f, 1}};
  for (int round = 0; round < 2; ++round) {
    for (const auto& s : steps) {
      Play(s.seconds);
      EXPECT_NEAR(m_Group->Alpha, s.alpha, 2e-3f) << "round " << round << " after " << s.seconds;
    }
    // Switching off and on is what starts the second round, which must begin at alpha 0 again.
    m_Node->SetActive(false);
    m_Node->SetActive(true);
  }
}

TEST_F(FadeCanvasTest, SnapOnceShowsTheFirstTimeOnly) {
  Build(true);
  EXPECT_FLOAT_EQ(m_Group->Alpha, 1);
  // The component clears the flag itself, which is why the next enabling fades from 0.
  EXPECT_FALSE(m_Fade->m_SnapOnce);
  m_Node->SetActive(false);
  m_Node->SetActive(true);
  EXPECT_FLOAT_EQ(m_Group->Alpha, 0);
  Play(0.25f);
  EXPECT_NEAR(m_Group->Alpha, 0.5f, 2e-3f);
}

TEST_F(FadeCanvasTest, EnablingMidFadeStartsOver) {
  Build(false);
  Play(0.25f);
  m_Node->SetActive(false);
  m_Node->SetActive(true);
  EXPECT_FLOAT_EQ(m_Group->Alpha, 0);
  // The half-done fade must be gone: two tweens at once would both write the same alpha.
  EXPECT_EQ(m_Engine.Tweens().ActiveCount(), 1);
  Play(0.5f);
  EXPECT_FLOAT_EQ(m_Group->Alpha, 1);
}

struct MeshCase {
  const char* name;
  RandomMeshSelector::eChangeType type;
  bool picksAtLoad;
  // Whether enabling the node again after loading picks anew. OnAwake picks at load only, which is
  // where it differs from OnEnable.
  bool picksOnEnable;
};

const MeshCase kMeshCases[] = {
    {"OnEnable", RandomMeshSelector::eChangeType::OnEnable, true, true},
    {"OnAwake", RandomMeshSelector::eChangeType::OnAwake, true, false},
    {"Manual", RandomMeshSelector::eChangeType::Manual, false, false},
    {"None", RandomMeshSelector::eChangeType::None, false, false},
};

class RandomMeshCases : public WidgetFixture, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(RandomMeshCases, PicksWhenItsModeSays) {
  const MeshCase& c = GetParam();
  engine::SceneNode* node = Make("Rock");
  auto* renderer = node->AddComponent<engine::MeshRenderer>();
  // A name outside the mesh list, so whatever is picked can be told from no pick.
  renderer->Mesh = "Unset";
  auto* selector = node->AddComponent<RandomMeshSelector>();
  selector->m_ChangeType = c.type;
  selector->m_Meshes = {"Box", "Sphere", "Capsule"};
  auto picked = [&] { return renderer->Mesh != "Unset"; };
  Load();
  EXPECT_EQ(picked(), c.picksAtLoad);
  // Put back so that the second check sees only what the switch off and on did.
  renderer->Mesh = "Unset";
  node->SetActive(false);
  node->SetActive(true);
  EXPECT_EQ(picked(), c.picksOnEnable);
}

INSTANTIATE_TEST_SUITE_P(RandomMeshSelector, RandomMeshCases, ::testing::ValuesIn(kMeshCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each of three meshes is expected about 100 times in 300 picks, with a spread of about 8, so an
// even choice practically never falls to 50.
TEST_F(WidgetFixture, RandomMeshSelectorPicksExactlyOneOfTheList) {
  engine::SceneNode* node = Make("Rock");
  auto* renderer = node->AddComponent<engine::MeshRenderer>();
  auto* selector = node->AddComponent<RandomMeshSelector>();
  selector->m_ChangeType = RandomMeshSelector::eChangeType::Manual;
  const std::vector<std::string> meshes{"Box", "Sphere", "Capsule"};
  selector->m_Meshes = meshes;
  Load();
  std::map<std::string, int> seen;
  for (int i = 0; i < 300; ++i) {
    selector->RandomizeMesh();
    ++seen[renderer->Mesh];
  }
  // Checked before the loop because seen[m] would insert a missing name. A mesh from outside the
  // list would show up as a fourth key.
  ASSERT_EQ(seen.size(), meshes.size());
  for (const std::string& m : meshes) EXPECT_GT(seen[m], 50) << m;

  // An empty list must leave the mesh that is already there.
  selector->m_Meshes.clear();
  renderer->Mesh = "Box";
  selector->RandomizeMesh();
  EXPECT_EQ(renderer->Mesh, "Box");
}

// An effect with a child effect, both bursting at play and never emitting after.
class ParticleFixture : public WidgetFixture {
 public:
  void SetUp() override {
    engine::SceneNode* node = Make("Sparks");
    m_Root = node->AddComponent<engine::ParticleSystem>();
    m_Child = Make("Smoke", node)->AddComponent<engine::ParticleSystem>();
    // One burst, no later emission and a lifetime longer than the tests run keep the count at 4
    // and make a particle's age the time simulated since play.
    for (engine::ParticleSystem* p : {m_Root, m_Child}) {
      p->Burst = 4;
      p->EmissionRate = 0;
      p->StartLifetime = 10;
      p->Gravity = 0;
    }
    m_Fixed = node->AddComponent<FixedTimeParticleSystem>();
    Load();
  }
  // Returns -1 without particles, a value no real age can match. The first particle stands for
  // all, since they burst together.
  static float Age(const engine::ParticleSystem* p) { return p->Particles().empty() ? -1 : p->Particles().front().Age; }

  engine::ParticleSystem* m_Root = nullptr;
  engine::ParticleSystem* m_Child = nullptr;
  FixedTimeParticleSystem* m_Fixed = nullptr;
};

TEST_F(ParticleFixture, StepsByThePhysicsStepWhilePlayingAndFreezesOnStop) {
  Frames(3);
  EXPECT_EQ(m_Root->ParticleCount(), 0);  // nothing until played
  m_Fixed->Play();
  EXPECT_TRUE(m_Fixed->IsPlaying());
  Frames(24);  // 0.6 s
  for (const engine::ParticleSystem* p : {m_Root, m_Child}) {
    EXPECT_EQ(p->ParticleCount(), 4);
    // The particle system advances in steps of its own, so its age may be off by up to one of them
    // from the 24 * 0.025 = 0.6 s played.
    EXPECT_NEAR(Age(p), 0.6f, engine::ParticleSystem::kStep + 1e-4f);
  }
  m_Fixed->Stop();
  const float frozen = Age(m_Root);
  // Drawn frames do not move it either: only its own clock does.
  engine::Renderer renderer;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    renderer.Render(64, 64, i / 60.0);
  }
  EXPECT_FLOAT_EQ(Age(m_Root), frozen);
  EXPECT_FLOAT_EQ(Age(m_Child), frozen);

  // Playing again starts the simulation over.
  m_Fixed->Play();
  Frames(4);
  // Carrying on from the frozen state would give about 0.7 instead of 0.1.
  EXPECT_NEAR(Age(m_Root), 0.1f, engine::ParticleSystem::kStep + 1e-4f);
  EXPECT_NEAR(Age(m_Child), 0.1f, engine::ParticleSystem::kStep + 1e-4f);
}

struct ScreenCase {
  const char* name;
  int width, height;
  bool notch;
};

// The table pins the rounding of the ratio. Height over width is 2.1667, 2.1653 and 2.1643 for the
// 2340, 2436 and 2688 rows, which at two decimals is 2.17, 2.17 and 2.16, so the last falls
// outside. A width of 0 has no ratio and counts as no notch.
const ScreenCase kScreenCases[] = {
    {"NineteenAndAHalfByNine", 1080, 2340, true},
    {"IphoneX", 1125, 2436, true},
    {"SixteenByNine", 1080, 1920, false},
    {"EighteenByNine", 1080, 2160, false},
    {"IphoneXsMaxRoundsAway", 1242, 2688, false},
    {"NoWidth", 0, 2340, false},
};

class IphoneXDiagramCases : public WidgetFixture, public ::testing::WithParamInterface<ScreenCase> {
 public:
  // The size is shared by all tests in the process; TearDown puts it back even when an assertion
  // has ended the test early.
  void TearDown() override { engine::Screen::Set(540, 960, 0); }
};

TEST_P(IphoneXDiagramCases, OverlayShowsOnNotchScreensOnly) {
  const ScreenCase& c = GetParam();
  engine::SceneNode* node = Make("Notch");
  auto* canvas = Make("Overlay", node)->AddComponent<engine::Canvas>();
  canvas->SetEnabled(!c.notch);  // starts in the wrong state
  node->AddComponent<IphoneXDiagram>();
  engine::Screen::Set(c.width, c.height, 0);
  Load();
  Frames(1);
  EXPECT_EQ(canvas->Enabled(), c.notch);
  // A rotation of the screen to landscape is no notch portrait.
  engine::Screen::Set(c.height, c.width, 0);
  Frames(1);
  EXPECT_FALSE(canvas->Enabled());
}

INSTANTIATE_TEST_SUITE_P(IphoneXDiagram, IphoneXDiagramCases, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The canvas is switched on by hand while the screen keeps its size. A component that wrote its
// state every frame would switch it off again within the two frames.
TEST_F(WidgetFixture, IphoneXDiagramSwitchesOnlyOnChange) {
  engine::SceneNode* node = Make("Notch");
  auto* canvas = Make("Overlay", node)->AddComponent<engine::Canvas>();
  node->AddComponent<IphoneXDiagram>();
  engine::Screen::Set(1080, 1920, 0);
  Load();
  Frames(1);
  ASSERT_FALSE(canvas->Enabled());
  canvas->SetEnabled(true);  // someone else shows it: left alone while the screen stays
  Frames(2);
  EXPECT_TRUE(canvas->Enabled());
  engine::Screen::Set(540, 960, 0);
}

}  // namespace
