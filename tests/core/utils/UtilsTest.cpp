/*
 * Checks the shared helpers in Utils: store links, muting and restoring sounds, clearing dead
 * entries out of containers, and turning screen or world points into canvas positions. The fixture
 * makes its own scene the current one and puts recorders in place of the URL opener and the store
 * event hook, so a test can compare what would have been opened and reported. These hooks, like
 * the screen size and the UI camera source, are shared by the whole process, so whoever sets one
 * has to set it back.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SerializedDictionary.h"
#include "core/Utils.h"
#include "core/pools/ePoolType.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Ui.h"

using namespace VantrelSDKSlim;
using engine::Vec3;

namespace {

// Compares each axis on its own, so a failure shows which one is off.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class UtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The helpers under test take no scene argument, so the fixture's scene has to be the current
    // one.
    engine::Scene::SetCurrent(&scene);
    engine::Application::SetUrlOpener([this](std::string_view url) {
      opened.emplace_back(url);
      // Tells the caller that the page was opened, though the address is just recorded.
      return true;
    });
    Utils::s_ReportStoreEvent = [this](std::string_view name, std::string_view value, std::string_view second) {
      reported.push_back(std::string(name) + "|" + std::string(value) + "|" + std::string(second));
    };
  }
  void TearDown() override {
    // Both hooks capture this fixture and would point at a dead object in the next test if they
    // stayed.
    Utils::s_ReportStoreEvent = nullptr;
    engine::Application::SetUrlOpener(nullptr);
    engine::Application::ResetSettings();
    engine::PrefabRegistry::Clear();
    engine::Scene::SetCurrent(nullptr);
  }
  // Mute is set after Play, so a source can be playing and muted at once, which the mute tests
  // need.
  engine::AudioSource* Source(bool playing, bool muted) {
    auto* s = scene.CreateNode("Sound")->AddComponent<engine::AudioSource>();
    if (playing) s->Play();
    s->Mute = muted;
    return s;
  }

  engine::Scene scene;
  std::vector<std::string> opened, reported;
};

TEST_F(UtilsTest, StorePagesOpenAndReportOnlyWithAnId) {
  struct Case {
    // Both helpers share this signature, so one table can run them through a pointer.
    void (*open)(const std::string&, const std::string&);
    std::string id;
    std::vector<std::string> urls, events;
  };
  const Case cases[] = {
      {&Utils::OpenUrlStore, "", {}, {}},
      {&Utils::OpenCrossPromoUrlStore, "", {}, {}},
      {&Utils::OpenUrlStore, "abc", {"market://details?id=abc"}, {"OpenStoreURL|abc|None"}},
      {&Utils::OpenCrossPromoUrlStore,
       "com.x.y",
       {"market://details?id=com.x.y"},
       {"OpenCrossPromoUrlStore|com.x.y|None"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    opened.clear();
    reported.clear();
    // The second id appears in none of the expected addresses or events: here the first id alone
    // decides, and an empty one opens and reports nothing.
    c.open(c.id, "ios-id");
    EXPECT_EQ(opened, c.urls);
    EXPECT_EQ(reported, c.events);
  }
  EXPECT_EQ(Utils::GetUrlStore("abc", "x"), "market://details?id=abc");
  EXPECT_EQ(Utils::GetUrlStore("", "x"), "");

  // Leaves the hook empty, and calling an empty std::function would throw, so the helper has to
  // test it first.
  Utils::s_ReportStoreEvent = nullptr;
  opened.clear();
  Utils::OpenUrlStore("abc", "");
  EXPECT_EQ(opened.size(), 1u) << "the page opens with no analytics listening";
}

TEST_F(UtilsTest, UnmuteRestoresOnlyWhatMuteSilenced) {
  scene.Load();
  auto* a = Source(true, false);
  auto* b = Source(true, false);
  auto* settingsMuted = Source(true, true);
  auto* idle = Source(false, false);
  // Destroyed between mute and unmute, so the remembered list holds a dead entry when the unmute
  // walks it.
  auto* gone = Source(true, false);

  Utils::MuteAllAudioSources();
  EXPECT_TRUE(a->Mute && b->Mute && gone->Mute);
  EXPECT_FALSE(idle->Mute) << "a source that is not playing is left alone";
  // These are a, b and gone. The source that was already muted is not recorded, which is what
  // keeps it silent after the unmute.
  EXPECT_EQ(Utils::MutedAudioSources().size(), 3u);

  b->Mute = false;  // the player unmutes one by hand
  scene.Destroy(gone->Node());
  Utils::UnMuteAllAudioSources();
  EXPECT_FALSE(a->Mute);
  EXPECT_FALSE(b->Mute);
  EXPECT_TRUE(settingsMuted->Mute) << "muted before MuteAllAudioSources, so it stays muted";
  EXPECT_TRUE(Utils::MutedAudioSources().empty()) << "an unmute forgets what it restored";
}

// Two full-screen ads overlap (the launch interstitial over another one): the second mute finds
// the music muted already, and the music must still come back at the unmute.
TEST_F(UtilsTest, AMuteDuringAMuteKeepsWhatTheFirstSilenced) {
  scene.Load();
  auto* music = Source(true, false);
  Utils::MuteAllAudioSources();
  auto* late = Source(true, false);  // started while the first ad shows
  Utils::MuteAllAudioSources();
  EXPECT_TRUE(music->Mute && late->Mute);
  EXPECT_EQ(Utils::MutedAudioSources().size(), 2u) << "added to, not replaced";
  Utils::UnMuteAllAudioSources();
  EXPECT_FALSE(music->Mute) << "the first ad's source comes back";
  EXPECT_FALSE(late->Mute);
}

TEST_F(UtilsTest, ClearNullHelpersDropMissingEntries) {
  engine::SceneNode* keep = scene.CreateNode("keep");
  engine::SceneNode* dead = scene.CreateNode("dead");
  engine::SceneNode* alsoDead = scene.CreateNode("alsoDead");
  scene.Destroy(dead);
  scene.Destroy(alsoDead);
  // Still holds the old address after the destroy. The helpers must recognise such a pointer as
  // dead and not just compare it with null.
  engine::SceneNode* deadPtr = dead;

  std::vector<engine::SceneNode*> raw = {deadPtr, keep, nullptr, alsoDead, keep};
  Utils::ClearNullInList(raw);
  // Both entries for the living node stay, in order: the helper removes missing nodes, not
  // duplicates.
  EXPECT_EQ(raw, (std::vector<engine::SceneNode*>{keep, keep}));

  std::vector<engine::Ref<engine::SceneNode>> refs = {keep, deadPtr, nullptr};
  Utils::ClearNullInList(refs);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].Get(), keep);

  std::map<int, engine::SceneNode*> sorted = {{1, keep}, {2, deadPtr}, {3, nullptr}};
  Utils::ClearNullInDic(sorted);
  EXPECT_EQ(sorted, (std::map<int, engine::SceneNode*>{{1, keep}}));

  SerializedDictionary<ePoolType, std::optional<int>> table;
  table.Set(ePoolType::Player, 1);
  // For optional values, an empty optional counts as the missing entry.
  table.Set(ePoolType::KillVFX, std::nullopt);
  Utils::ClearNullInDic(table);
  EXPECT_EQ(table.Count(), 1u);
  EXPECT_TRUE(table.ContainsKey(ePoolType::Player));

  std::unique_ptr<std::map<int, std::string>> lazy;
  // The first call creates the map because the pointer is empty. The second finds one with an
  // entry in it and empties it.
  Utils::InitAndClearDic(lazy);
  ASSERT_TRUE(lazy);
  (*lazy)[4] = "x";
  Utils::InitAndClearDic(lazy);
  EXPECT_TRUE(lazy->empty());
}

TEST_F(UtilsTest, SmallHelpers) {
  // Changes with every kind added to or removed from ePoolType, so this number has to follow the
  // enum.
  EXPECT_EQ(Utils::GetEnumLength<ePoolType>(), 36);
  EXPECT_EQ(Utils::GetFuncName("LevelLoaded"), "LevelLoaded");
  Utils::QuitApplication();
  EXPECT_TRUE(engine::Application::QuitRequested());

  scene.Load();
  engine::PrefabRegistry::Register(
      {"UI/Popup", [](engine::Scene& s, engine::SceneNode* parent) { return s.CreateNode("Popup", parent); }});
  engine::SceneNode* popup = Utils::InstantiateResourcesObject({"UI/Popup"});
  // Stops the test if nothing was made, as the next line follows the pointer.
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Parent(), nullptr);
  EXPECT_EQ(Utils::InstantiateResourcesObject({"UI/Missing"}), nullptr);

  EXPECT_EQ(ExtensionMethods::GetRandomItem(std::vector<int>{}), 0) << "an empty list gives a default item";
  // With a single item, the random pick has one possible result.
  EXPECT_EQ(ExtensionMethods::GetRandomItem(std::array<int, 1>{7}), 7);
}

TEST_F(UtilsTest, UiSpaceFollowsTheCanvasKind) {
  engine::Screen::Set(1000, 500, 0);
  engine::SceneNode* camNode = scene.CreateNode("Main Camera");
  // The camera looks along +z from z = -10, so a point's depth is its z plus 10. The expected
  // values below rest on that.
  camNode->SetPosition({0, 0, -10});
  auto* camera = camNode->AddComponent<engine::Camera>();
  camera->Tag = std::string(engine::Camera::kMainCameraTag);
  scene.Load();

  // Overlay: screen pixels, whatever the canvas node's own placement.
  engine::SceneNode* overlayNode = scene.CreateNode("Overlay");
  auto* overlay = overlayNode->AddComponent<engine::Canvas>();
  overlayNode->AddComponent<engine::UiRect>()->Pivot = {0, 0};
  ExpectNear(Utils::ScreenToUISpace(overlay, {250, 100, 0}), {250, 100, 0});
  // Pivot, scale and position all change here, and the same screen point must still come back
  // unchanged.
  overlayNode->GetComponent<engine::UiRect>()->Pivot = {0.5f, 0.5f};
  overlayNode->SetLocalScale({2, 2, 2});
  overlayNode->SetPosition({500, 250, 0});
  ExpectNear(Utils::ScreenToUISpace(overlay, {250, 100, 0}), {250, 100, 0});
  ExpectNear(Utils::WorldToUISpace(overlay, {0, 0, 0}), {500, 250, 0});  // the view's centre

  // World canvas: a world point on the canvas plane maps onto itself; off the plane it moves
  // along the view ray onto it.
  engine::SceneNode* worldNode = scene.CreateNode("World");
  worldNode->SetPosition({0, 0, 5});
  auto* world = worldNode->AddComponent<engine::Canvas>();
  world->Mode = engine::Canvas::RenderMode::WorldSpace;
  ExpectNear(Utils::WorldToUISpace(world, {2, 1, 5}), {2, 1, 5});
  // The point is 5 in front of the camera and the canvas plane 15, so the ray stretches x and y by
  // 3: (1, 0.5) becomes (3, 1.5) at z = 5.
  ExpectNear(Utils::WorldToUISpace(world, {1, 0.5f, -5}), {3, 1.5f, 5});

  // Camera canvas: on its plane, PlaneDistance in front of the camera.
  engine::SceneNode* camCanvasNode = scene.CreateNode("CameraCanvas");
  auto* camCanvas = camCanvasNode->AddComponent<engine::Canvas>();
  camCanvas->Mode = engine::Canvas::RenderMode::ScreenSpaceCamera;
  camCanvas->PlaneDistance = 20;
  // The plane is 20 in front of the camera, at z = 10, and the point at depth 10, so x and y
  // double from (1, 2) to (2, 4).
  ExpectNear(Utils::WorldToUISpace(camCanvas, {1, 2, 0}), {2, 4, 10});

  // The screen size is global, so the size that the next test also uses is put back.
  engine::Screen::Set(540, 960, 0);
}

// The contract game code relies on: a UI element moved to the returned point covers the world
// point on screen, for every kind of canvas, with a scaler and a rotated camera.
TEST_F(UtilsTest, UiSpaceRoundTripsThroughAPlacedElement) {
  engine::Screen::Set(540, 960, 0);
  engine::SceneNode* camNode = scene.CreateNode("Main Camera");
  camNode->SetPosition({1, 8, -12});
  camNode->SetEulerAngles({30, -10, 0});
  auto* camera = camNode->AddComponent<engine::Camera>();
  camera->Tag = std::string(engine::Camera::kMainCameraTag);
  scene.Load();
  // Gives the UI code the same view that camera->WorldToScreenPoint uses below. Without a main
  // camera it returns an empty optional instead of a default view.
  engine::UiCamera::SetMainSource([] {
    const engine::Camera* c = engine::Camera::Main();
    if (!c) return std::optional<engine::UiCamera>();
    engine::UiCamera v;
    v.Position = c->Node()->Position();
    v.Rotation = c->Node()->Rotation();
    v.FieldOfView = c->FieldOfView;
    v.NearClipPlane = c->NearClipPlane;
    return std::optional<engine::UiCamera>(v);
  });

  struct Case {
    const char* what;
    engine::Canvas::RenderMode mode;
  } cases[] = {{"overlay", engine::Canvas::RenderMode::ScreenSpaceOverlay},
               {"camera", engine::Canvas::RenderMode::ScreenSpaceCamera},
               {"world", engine::Canvas::RenderMode::WorldSpace}};
  // Three different depths and both sides of the view, all in front of the camera.
  const Vec3 targets[] = {{0, 0, 0}, {2.5f, 0.5f, 3}, {-3, 1, 6}};
  for (const Case& c : cases) {
    engine::SceneNode* cn = scene.CreateNode(c.what);
    auto* canvas = cn->AddComponent<engine::Canvas>();
    canvas->Mode = c.mode;
    canvas->PlaneDistance = 7;
    cn->AddComponent<engine::CanvasScaler>()->ReferenceResolution = {1080, 1920};
    cn->AddComponent<engine::UiRect>()->SizeDelta = {400, 300};
    cn->SetPosition({0, 2, 4});
    cn->SetEulerAngles({20, 0, 0});
    cn->SetLocalScale({0.02f, 0.02f, 0.02f});
    engine::SceneNode* panel = scene.CreateNode("Panel", cn);
    auto* panelRect = panel->AddComponent<engine::UiRect>();
    panelRect->AnchorMin = {0, 0};
    panelRect->AnchorMax = {1, 1};
    // With the anchors stretched to the parent's corners, a negative size makes the panel 20 units
    // smaller than its parent on each axis.
    panelRect->SizeDelta = {-20, -20};
    auto* icon = scene.CreateNode("Icon", panel)->AddComponent<engine::UiRect>();
    // Anchored to the panel's top left corner rather than its centre, so placing the icon has to
    // account for its anchors and its parents.
    icon->AnchorMin = icon->AnchorMax = {0, 1};
    icon->SizeDelta = {10, 10};
    for (Vec3 target : targets) {
      // The move uses the helper's result, while the expected pixel comes straight from the
      // camera. The two ways must meet within 0.05 pixel.
      icon->SetWorldPosition(Utils::WorldToUISpace(canvas, target));
      Vec3 want = camera->WorldToScreenPoint(target);
      engine::Vec2 got = icon->ScreenRect().Center();
      EXPECT_NEAR(got.x, want.x, 0.05f) << c.what;
      EXPECT_NEAR(got.y, want.y, 0.05f) << c.what;
    }
  }
  // The source is global as well and would otherwise stay set for later tests.
  engine::UiCamera::SetMainSource(nullptr);
}

}  // namespace
