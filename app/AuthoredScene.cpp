/*
 * Assembles the game's scene graph in code: cameras, light, managers, pools, level, themes, menus
 * and development helpers. BuildAuthoredScene drives the work and hands the splash, the camera rig
 * and the ads objects to local helpers. Tuned values are copied from the settings asset, or from
 * built-in defaults when there is none, into components as they are created. Order matters in
 * places: the main camera is posed before the rig copies its pose, and prefabs are registered
 * before the pool manager is created. A last pass over all roots runs SetRefs once every node
 * exists.
 */
#include "app/AuthoredScene.h"

#include "ads/AdsManager.h"
#include "ads/BannerPanel.h"
#include "ads/adapters/MAXMediation.h"
#include "app/AutoplayAgent.h"
#include "app/CrossPromoAuthoring.h"
#include "app/DebugDriver.h"
#include "app/DebugOperations.h"
#include "app/DevKeys.h"
#include "app/KeyboardSteering.h"
#include "app/GameTrace.h"
#include "app/KickDemo.h"
#include "app/ScreenStandIns.h"
#include "app/SceneSettings.h"
#include "core/CultureInfoManager.h"
#include "game/GameManager.h"
#include "game/Managers.h"
#include "core/Managers.h"
#include "core/SplashScreenManager.h"
#include "core/StorageManagerBase.h"
#include "core/debug/FPSManager.h"
#include "core/debug/ShortcutsManager.h"
#include "core/pools/PoolManager.h"
#include "core/pools/PoolsConfig.h"
#include "gameplay/characters/CharacterAuthoring.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/player/CameraSwitcher.h"
#include "engine/camera/CameraBrain.h"
#include "engine/physics/Collider.h"
#include "gameplay/themes/LevelThemesController.h"
#include "engine/assets/AssetStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DevError.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Ui.h"
#include "services/AnalyticsManager.h"
#include "services/CrossPromoVid.h"
#include "services/InteractionManager.h"
#include "core/remote/RemoteSettingsManager.h"
#include "shop/ShopManager.h"
#include "audio/HapticManager.h"
#include "audio/SoundManager.h"
#include "input/InputManager.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "ui/screens/ScreensAuthoring.h"
#include "core/TweenIDs.h"
#include "ui/widgets/animators/Scaler.h"
#include "ui/world/ThemeAuthoring.h"

namespace tilefall {

using namespace VantrelSDKSlim;

namespace {

void BuildSplash(engine::Scene& scene, engine::SceneNode* parent, const SplashSettings& s) {
  engine::SceneNode* node = scene.CreateNode("SplashScreenManager", parent);
  auto* splash = node->AddComponent<SplashScreenManager>();
  splash->ShowSplash = s.ShowSplash;
  splash->ShowSplashOnEditor = s.ShowSplashOnEditor;
  splash->LogoFadeDuration = s.LogoFadeDuration;
  splash->LogoFadeDelay = s.LogoFadeDelay;
  splash->BackgroundFadeDuration = s.BackgroundFadeDuration;
  splash->BackgroundFadeDelay = s.BackgroundFadeDelay;

  engine::SceneNode* canvasNode = scene.CreateNode("Splash Canvas", node);
  auto* canvas = canvasNode->AddComponent<engine::Canvas>();
  canvas->SortingOrder = 1000;  // over everything
  // Anchors on opposite corners with no extra size make the rectangle fill its parent at any
  // resolution.
  auto stretch = [](engine::UiRect* r) {
    r->AnchorMin = {0, 0};
    r->AnchorMax = {1, 1};
    r->SizeDelta = {0, 0};
  };
  engine::SceneNode* bg = scene.CreateNode("SplashBackground", canvasNode);
  stretch(bg->AddComponent<engine::UiRect>());
  bg->AddComponent<engine::Image>()->Tint = engine::Color(0.09f, 0.45f, 0.78f, 1);
  bg->SetActive(false);  // the splash switches it on when it shows
  // A child of the background, so switching that one node shows or hides both.
  engine::SceneNode* logo = scene.CreateNode("SplashLogo", bg);
  logo->AddComponent<engine::UiRect>()->SizeDelta = {360, 360};
  logo->AddComponent<engine::Image>()->Sprite = "Logo";
}

// The six virtual cameras of the rig and the brain that blends the main camera between them.
void BuildCameraRig(engine::Scene& scene, engine::SceneNode* mainCamera, const CameraRigSettings& rig, float waterLevel) {
  auto* brain = mainCamera->AddComponent<engine::CameraBrain>();
  brain->DefaultBlend.Duration = rig.BlendDuration;
  brain->DefaultBlend.Curve = rig.BlendEase;
  engine::SceneNode* node = scene.CreateNode("CameraSwitcher");
  auto* switcher = node->AddComponent<CameraSwitcher>();
  const BoardFramingSettings& f = rig.BoardFraming;
  // Filled by position, not by name: the inner group goes left, bottom, right, top. Swapping two
  // of these numbers would still compile and would frame the board wrongly.
  switcher->m_BoardFraming = {f.EulerAngles, {f.Left, f.Bottom, f.Right, f.Top}, f.PullBack, f.Bias, f.Follow, f.Headroom};
  switcher->m_WaterLevel = waterLevel;
  switcher->m_WaterMargin = rig.WaterMargin;
  switcher->m_KickShakeAmplitude = rig.KickShake.Amplitude;
  switcher->m_KickShakeDuration = rig.KickShake.Duration;
  // The child nodes take their names from this list, in its order. The settings are matched to the
  // cameras by the same names, so renaming a camera means changing the data too.
  for (std::string_view kind : CameraSwitcher::kCameraNames) {
    engine::SceneNode* cameraNode = scene.CreateNode(std::string(kind), node);
    // Each virtual camera starts from the main camera's pose, which is why the caller must
    // position and aim the main camera before building the rig.
    cameraNode->SetPosition(mainCamera->Position());
    cameraNode->SetRotation(mainCamera->Rotation());
    auto* camera = cameraNode->AddComponent<engine::VirtualCamera>();
    // All of them start disabled, and nothing in this function enables one.
    camera->SetEnabled(false);
    // A camera without an entry in the settings keeps the component's own defaults. The search
    // does not stop at a match, so of two entries with one name the later wins.
    for (const VirtualCameraSettings& c : rig.Cameras)
      if (c.Name == kind) {
        camera->FollowOffset = c.FollowOffset;
        camera->LookAtOffset = c.LookAtOffset;
        camera->Damping = c.Damping;
        camera->LookAtDamping = c.LookAtDamping;
        camera->FieldOfView = c.FieldOfView;
      }
  }
  // Called here because the camera nodes now exist and the board flags are filled in right after.
  // The final pass of BuildAuthoredScene calls it again, so it must tolerate a second run and
  // leave those flags alone.
  switcher->SetRefs();
  // Which kinds frame the board (the kinds and the node names line up by index).
  for (size_t k = 0; k < switcher->m_FramesBoard.size(); ++k)
    for (const VirtualCameraSettings& c : rig.Cameras)
      if (c.Name == CameraSwitcher::kCameraNames[k]) switcher->m_FramesBoard[k] = c.FramesBoard;
  auto* manager = scene.CreateNode("CameraManager")->AddComponent<CameraManager>();
  // Relies on the camera component having been added to the node before this function is called;
  // otherwise the manager would be left without a camera.
  manager->m_MainCamera = mainCamera->GetComponent<engine::Camera>();
}

// The ads manager and the count-down it plays before an interstitial. The mediation adapter goes
// below the manager's node (it is found there at wake-up) or is plugged in with SetNetwork.
void BuildAdsManager(engine::Scene& scene, engine::SceneNode* parent, const AdsManagerSettings& s) {
  engine::SceneNode* node = scene.CreateNode("AdsManager", parent);
  auto* ads = node->AddComponent<AdsManager>();
  ads->AutoShowBanner = s.AutoShowBanner;
  ads->BannerDelayStart = s.BannerDelayStart;
  ads->RemoteConfigTimeoutSeconds = s.RemoteConfigTimeoutSeconds;
  ads->ShowInterstitialPreview = s.ShowInterstitialPreview;

  // The canvas node stays active and carries the preview component, while its child Root holds all
  // the visuals. Only Root is switched off, so the component itself is not disabled along with the
  // picture.
  engine::SceneNode* previewNode = scene.CreateNode("AdsInterstitialPreview", node);
  previewNode->AddComponent<engine::Canvas>()->SortingOrder = 900;  // over the menus, under the splash
  auto* scaler = previewNode->AddComponent<engine::CanvasScaler>();
  scaler->ReferenceResolution = {1080, 1920};
  scaler->MatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  engine::SceneNode* root = scene.CreateNode("Root", previewNode);
  auto* rootRect = root->AddComponent<engine::UiRect>();
  rootRect->AnchorMin = {0, 0};
  rootRect->AnchorMax = {1, 1};
  rootRect->SizeDelta = {0, 0};
  root->AddComponent<engine::Image>()->Tint = engine::Color(0.05f, 0.04f, 0.12f, 0.55f);
  engine::SceneNode* count = scene.CreateNode("Count", root);
  count->AddComponent<engine::UiRect>()->SizeDelta = {600, 420};
  auto* text = count->AddComponent<engine::Text>();
  text->FontSize = 300;
  text->Tint = engine::Color(1, 1, 1, 1);
  text->OutlineColor = engine::Color(0.1f, 0.07f, 0.2f, 0.95f);
  text->OutlineWidth = 20;
  text->RaycastTarget = false;
  root->SetActive(false);  // shown only while counting
  auto* preview = previewNode->AddComponent<AdsInterstitialPreview>();
  preview->IsEnabled = s.Preview.IsEnabled;
  preview->StepCount = s.Preview.StepCount;
  preview->DelayPerStep = s.Preview.DelayPerStep;
  // Run after Root and Count are in place, so that the component can find them. The scene-wide
  // pass repeats it later.
  preview->SetRefs();
  ads->AdsInterstitialPreview = preview;

  scene.CreateNode("BannerHelpManager", node)->AddComponent<BannerHelpManager>();

  // The ads manager takes the adapter among its descendants; what no request of the manager's
  // carries reaches the manager's global handlers.
  MAXMediation* adapter = CreateMediationAdapter(scene, node);
  adapter->m_IsGDPRRequired = MenuSettings().GDPR.IsGDPRRequired;
  adapter->SetGlobalEvents({&AdsManagerBase::BannerEventsGlobal, &AdsManagerBase::InterstitialEventsGlobal,
                            &AdsManagerBase::RewardVideoEventsGlobal});
}

}  // namespace

// Fills an empty scene from top to bottom without loading it. Each data asset is optional: without
// an asset store, or without the particular file, that part falls back to defaults or is left out.
void BuildAuthoredScene(engine::Scene& scene, const Options& options) {
  // The fallback lives on this function's stack, and the settings pointer may refer to it.
  // Components must therefore copy the values they need and never keep the pointer or an address
  // inside it.
  const SceneSettings defaults;
  const SceneSettings* settings = engine::AssetStore::Current()
                                      ? engine::AssetStore::Current()->Find<SceneSettings>(SceneSettings::kAssetFile)
                                      : nullptr;
  if (!settings) settings = &defaults;

  // Exists only when tracing is asked for, and is then created ahead of every other node.
  if (options.Trace) scene.CreateNode("GameTrace")->AddComponent<GameTrace>();

  engine::SceneNode* cameraNode = scene.CreateNode("Main Camera");
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  camera->Tag = std::string(engine::Camera::kMainCameraTag);
  camera->FieldOfView = settings->MainCamera.FieldOfView;
  cameraNode->SetPosition(settings->MainCamera.Position);
  // Must follow the position, because the direction to the target is worked out from where the
  // camera stands.
  cameraNode->LookAt(settings->MainCamera.LookAt);
  engine::SceneNode* sunNode = scene.CreateNode("Directional Light");
  sunNode->SetEulerAngles(settings->Sun.EulerAngles);
  // Fetched this early only because the camera rig needs the water level. The prefabs and theme
  // sets further down look up the same asset again.
  const LevelThemesLook* themeLooks = engine::AssetStore::Current()
                                         ? engine::AssetStore::Current()->Find<LevelThemesLook>(LevelThemesLook::kAssetFile)
                                         : nullptr;
  BuildCameraRig(scene, cameraNode, settings->CameraRig, (themeLooks ? themeLooks->Water : WaterLook{}).Level);
  auto* sun = sunNode->AddComponent<engine::Light>();
  sun->Tint = settings->Sun.Color;
  sun->Intensity = settings->Sun.Intensity;
  scene.CreateNode("CultureInfoManager")->AddComponent<CultureInfoManager>();

  engine::SceneNode* managersNode = scene.CreateNode("Managers");
  auto* managers = managersNode->AddComponent<Managers>();
  managers->IsHapticEnabled = settings->Managers.IsHapticEnabled;
  BuildSplash(scene, managersNode, settings->SplashScreenManager);
  BuildAdsManager(scene, managersNode, settings->AdsManager);
  {
    const AnalyticsManagerSettings& a = settings->AnalyticsManager;
    auto* analytics = scene.CreateNode("AnalyticsManager", managersNode)->AddComponent<AnalyticsManager>();
    analytics->SendGameLaunchEvent = a.SendGameLaunchEvent;
    analytics->SendGameLaunchEventAppsFlyer = a.SendGameLaunchEventAppsFlyer;
    analytics->SendAdsBannersEvents = a.SendAdsBannersEvents;
    analytics->SendAdsEventsAppsFlyer = a.SendAdsEventsAppsFlyer;
    analytics->AnalyticsServices = a.AnalyticsServices;
    analytics->IsCurrentLevelZeroBased = a.IsCurrentLevelZeroBased;
  }
  {
    const RemoteSettingsManagerSettings& r = settings->RemoteSettingsManager;
    auto* remote = scene.CreateNode("RemoteSettingsManager", managersNode)->AddComponent<RemoteSettingsManager>();
    remote->FirebaseRemoteConfigTimeout = r.FirebaseRemoteConfigTimeout;
    remote->IgnoreRemoteConfigInEditor = r.IgnoreRemoteConfigInEditor;
    remote->m_FirebaseRemoteConfig.FetchTimeSpanHours = r.FetchTimeSpanHours;
    remote->m_FirebaseRemoteConfig.FlushDeviceConfig = r.FlushDeviceConfig;
    // Each pair links a field of the config to its remote key. Fields that the settings do not
    // list keep the key they already have.
    for (const auto& [field, key] : r.Keys) remote->m_FirebaseRemoteConfig.SetKey(field, key);  // checked at start-up
  }
  scene.CreateNode("StorageManager", managersNode)->AddComponent<StorageManager>()->DefaultStartlevel =
      settings->StorageManager.DefaultStartlevel;
  scene.CreateNode("GameManager", managersNode)->AddComponent<GameManager>()->ShowLogs = settings->GameManager.ShowLogs;
  scene.CreateNode("HapticManager", managersNode)->AddComponent<HapticManager>();
  {
    engine::SceneNode* soundNode = scene.CreateNode("SoundManager", managersNode);
    auto* sound = soundNode->AddComponent<SoundManager>();
    // Makes a child node with its own audio source, so that music, game effects and interface
    // sounds have separate volumes and one can play without cutting off another.
    auto source = [&](const char* name, float volume) {
      auto* s = scene.CreateNode(name, soundNode)->AddComponent<engine::AudioSource>();
      s->SetVolume(volume);
      return s;
    };
    sound->MusicSource = source("Music", 0.45f);
    sound->MusicSource->Clip = "music_loop";
    sound->MusicSource->Loop = true;
    // The music starts by itself when the source wakes; no code here has to play it.
    sound->MusicSource->PlayOnAwake = true;
    sound->SFXGameAudioSource = source("SFX Game", 0.9f);
    sound->SFXUIAudioSource = source("SFX UI", 0.8f);
    sound->UIClickSFX = "ui_click";
  }
  scene.CreateNode("InputManager", managersNode)->AddComponent<InputManager>();
  scene.CreateNode("FPSManager", managersNode)->AddComponent<FPSManager>();
  {
    auto* interaction = scene.CreateNode("InteractionManager", managersNode)->AddComponent<InteractionManager>();
    // The popup is built below the interaction manager's own node. BuildRateUsPopup must return
    // the very node that carries RateUsPopUp, since GetComponent is asked of that node alone.
    interaction->RateUsPopup = BuildRateUsPopup(scene, interaction->Node())->GetComponent<RateUsPopUp>();
  }
  scene.CreateNode("ShopManager", managersNode)->AddComponent<Shop::ShopManager>();

  engine::AssetStore* assets = engine::AssetStore::Current();
  // Needs both the asset and a live physics world. If either is missing, the world keeps the
  // configuration it has.
  if (const PhysicsConfig* physics = assets ? assets->Find<PhysicsConfig>(PhysicsConfig::kAssetFile) : nullptr)
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) physics->Apply(*world);  // checked at start-up

  // Pools: recipes from data, models from the registered prefabs.
  const LevelThemesLook* looks = assets ? assets->Find<LevelThemesLook>(LevelThemesLook::kAssetFile) : nullptr;
  // Registration comes before the pool manager exists, so that its recipes can refer to these
  // prefabs by name.
  if (looks) RegisterThemePrefabs(*looks);
  // The character prefabs are registered first, as the argument of the outer call, and their
  // result is what the demo runner's prefab is built from. Without skin data neither is
  // registered.
  if (const SkinLooks* skins = assets ? assets->Find<SkinLooks>(SkinLooks::kAssetFile) : nullptr)
    RegisterDemoRunnerPrefab(RegisterCharacterPrefabs(*skins), skins->Figure);
  RegisterInterfacePrefabs();
  auto* pools = scene.CreateNode("PoolManager")->AddComponent<PoolManager>();
  // Without the asset the manager is still created and keeps its default item list.
  if (const PoolsConfig* recipes = assets ? assets->Find<PoolsConfig>(PoolsConfig::kAssetFile) : nullptr)
    pools->PoolItemsDefinition = recipes->PoolItemsDefinition;

  engine::SceneNode* levelNode = scene.CreateNode("LevelManager");
  levelNode->AddComponent<LevelManager>();
  // The level manager moves the arrow and the trigger over the tutorial's target tile.
  const TutorialArrowSettings& arrowLook = settings->LevelManager.TutorialArrow;
  // The arrow and the trigger are separate children of the level node, so the arrow's pulsing
  // scale cannot change the size of the trigger volume.
  engine::SceneNode* arrow = scene.CreateNode("Tutorial Arrow", levelNode);
  arrow->SetLocalPosition({0, arrowLook.Height, 0});
  arrow->SetLocalRotation(engine::Quat::Euler(0, 180, 0));  // faces the camera
  auto* arrowSprite = arrow->AddComponent<engine::SpriteRenderer>();
  arrowSprite->Sprite = "Arrow";
  arrowSprite->Size = arrowLook.Size;
  arrowSprite->Face = engine::SpriteRenderer::Facing::Forward;
  // A gentle pulse draws the eye to the target tile; a game reset spares it.
  auto* arrowPulse = arrow->AddComponent<Scaler>();
  arrowPulse->PlayOnEnable = true;
  arrowPulse->FinalScale = arrowLook.PulseScale;
  arrowPulse->Duration = arrowLook.PulseDuration;
  arrowPulse->Ease = engine::Ease::InOutSine;
  arrowPulse->LoopCount = -1;
  // Yoyo plays every second loop backwards, so the scale eases back to its start instead of
  // jumping there.
  arrowPulse->LoopType = engine::LoopType::Yoyo;
  arrowPulse->Id = TweenIDsBase::NoKillOnReset;
  // On the tutorial's target tile; the player walking in makes the other tiles fall.
  engine::SceneNode* tutorialTrigger = scene.CreateNode("Tutorial Trigger", levelNode);
  tutorialTrigger->SetLocalPosition({0, settings->LevelManager.TutorialTrigger.Height, 0});
  tutorialTrigger->AddComponent<TutorialTrigger>();
  auto* tutorialVolume = tutorialTrigger->AddComponent<engine::BoxCollider>();
  // As a trigger the box reports the player's entry without blocking the way; a solid collider
  // would stop the player at its edge.
  tutorialVolume->SetIsTrigger(true);
  tutorialVolume->SetSize(settings->LevelManager.TutorialTrigger.Size);
  BuildCompleteParticles(scene, scene.CreateNode("Complete Particles", levelNode));

  engine::SceneNode* themesNode = scene.CreateNode("LevelThemes");
  themesNode->AddComponent<LevelThemesController>();
  // Without theme data the controller still exists but has no sets below it.
  if (looks) BuildThemeSets(scene, themesNode, *looks);
  // Built even without theme data, from a default WaterLook. The camera rig chose its water level
  // by the same rule, so the two agree; change the fallback in both places together.
  BuildWaterVolume(scene, nullptr, looks ? looks->Water : WaterLook{});

  scene.CreateNode("MenuManager")->AddComponent<MenuManager>();
  BuildHud(scene);
  BuildMenuScreens(scene);
  BuildAdsScreensDummy(scene);
  // Its own random source: the game's draws stay as they were.
  BuildCrossPromo(scene, assets ? assets->Find<CrossPromoData>(CrossPromoData::kAssetFile) : nullptr,
                  options.Seed.value_or(engine::Random::EntropySeed()));
  auto* standIns = scene.CreateNode("ScreenStandIns")->AddComponent<ScreenStandIns>();
  standIns->TapStartScreen = options.Headless || options.Autoplay;  // nobody else taps
  scene.CreateNode("KeyboardSteering")->AddComponent<KeyboardSteering>();
  scene.CreateNode("ShortcutsManager")->AddComponent<ShortcutsManager>();
  scene.CreateNode("DebugOperations")->AddComponent<DebugOperations>();
  scene.CreateNode("DevKeys")->AddComponent<DevKeys>();
  scene.CreateNode("KickDemo")->AddComponent<KickDemo>();
  if (options.Autoplay) {
    auto* agent = scene.CreateNode("AutoplayAgent")->AddComponent<AutoplayAgent>();
    // Without the option the agent keeps its own default. The agent clamps the value when it uses
    // it, so 1.5 plays exactly like 1 and a negative skill like 0.
    if (options.AgentSkill) agent->Skill = *options.AgentSkill;
  }
  // The driver is created only when the command line schedules operations, and it receives its own
  // list of them.
  if (!options.At.empty()) scene.CreateNode("DebugDriver")->AddComponent<DebugDriver>()->Operations = options.At;

  // Has to stay after the last CreateNode call: a node added below this loop would never get its
  // SetRefs from here. The root count is read afresh on each turn, so roots appended meanwhile are
  // covered too.
  for (int i = 0; i < scene.RootCount(); ++i) engine::RunSetRefs(scene.GetRoot(i));
  // A development build says so when a tap by name could not tell two objects apart.
  for (const std::string& line : SharedTapNames(scene)) engine::DevError::Report(line);
}

}  // namespace tilefall
