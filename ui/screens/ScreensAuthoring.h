// Authored interface: the heads-up display and the menu screens (start, game, settings,
// consent) laid out for a portrait phone. Both canvases scale with the window so that the
// 1080 x 1920 reference area always fits; edges are anchored, so taller or wider windows only
// add room around the middle.
#pragma once
#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneNode;
}  // namespace engine

namespace tilefall {

// The "HUD" canvas with the full-screen "Input" button, the joystick, "Level ID", the place of
// the coin counter and the (hidden) "ProgressBar".
engine::SceneNode* BuildHud(engine::Scene& scene);

// The development overlays that the debug section names: "FPSCounter", "GameLoopButtons" (the
// game loop's steps) and "MediationTester" (adverts by hand).
void RegisterInterfacePrefabs();

// The "MenuScreens" canvas with its registry and the four screens, each hidden.
engine::SceneNode* BuildMenuScreens(engine::Scene& scene);

// The "AdsScreensDummy" canvas: the placeholder interstitial and reward video shown while dummy
// ads are on, with their buttons ("DummyInterstitialClose", "DummyRewardClose", "DummyRewardFail").
engine::SceneNode* BuildAdsScreensDummy(engine::Scene& scene);
// The shop screen ("Screen_Shop") under the screen registry, and the shop's entry button (with
// its badge) on a screen's canvas group.
void BuildShopScreen(engine::Scene& scene, engine::SceneNode* registry);
void BuildShopEntry(engine::Scene& scene, engine::SceneNode* group);
// The rate-us popup ("RateUsPopUp" under `parent`) with its own canvas above the menu screens,
// hidden; its buttons are "Rate Us Star 1".."Rate Us Star 5", "Rate Us Yes Button", "Rate Us No
// Button" and "Rate Us Later Button".
engine::SceneNode* BuildRateUsPopup(engine::Scene& scene, engine::SceneNode* parent);

// Tappable objects (buttons) are tapped by name (`--at N:Tap:NAME`), so no two on one screen, or
// on one canvas outside the screens, may share a name. One line for each that does.
std::vector<std::string> SharedTapNames(const engine::Scene& scene);

}  // namespace tilefall
