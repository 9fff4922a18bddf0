// Cross-promotion: a window that slides in between levels playing a short clip of another of
// the publisher's apps under a tag line, and opens that app's store page when tapped; and a
// simpler player for a promotional clip that arrives as Base64 text.
// Rules:
//  - The window counts levels lost for good and levels won; at a level load it slides in when
//    it has not been closed since it last showed (not on the very first launch), or after
//    ShowGameOverCountdown losses or ShowGameWonCountdown wins. A level start switches it off;
//    its close button switches it off and starts the counting.
//  - Each time it is switched on from off it draws a configuration and a tag line from its own random
//    source (seeded with the run's seed, on the main thread), so a run draws the same and the
//    game's other draws are untouched.
//  - Empty configuration or tag-line lists leave the window off (start-up refuses them in data).
//  - A showing while the slide still runs starts no second slide. The slide always starts from
//    the mirror of the panel's authored place, so a slide cut short by a reset cannot shift it.
//  - The downloaded clip is checked before it is kept: the Base64 text and the decoded size are
//    capped, the bytes must decode as a video, and they are written under a temporary name and
//    renamed. Anything refused is one line, leaves no file behind, and the player stays off.
//    Nothing of a download is ever run or opened other than by the video decoder.
// Not here: the store page and its analytics event (core/Utils), the window's layout (app/).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "engine/platform/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "engine/video/VideoPlayer.h"

namespace VantrelSDKSlim {

// One promoted app.
struct AdConfiguration {
  bool IOS = false;
  std::string IOSAppID;
  bool Android = true;
  std::string AndroidAppID;
  std::string VideoClip;  // a clip under the data folder, e.g. "promo/promo_race.mp4"
  TF_FIELDS(IOS, IOSAppID, Android, AndroidAppID, VideoClip)
};

struct VideoAdPlayerSettings {
  bool PlayWhenReady = true;
  std::string VideoAdUrlBase64;  // empty: nothing is downloaded
  std::string VideoAdUrlMP4;     // kept, not used
  int MaxBase64Chars = 4 << 20;
  int MaxVideoBytes = 3 << 20;
  float TimeoutSeconds = 20;
  TF_FIELDS(PlayWhenReady, VideoAdUrlBase64, VideoAdUrlMP4, MaxBase64Chars, MaxVideoBytes, TimeoutSeconds)
  TF_RANGES(TF_RANGE(MaxBase64Chars, 4, 64 << 20), TF_RANGE(MaxVideoBytes, 1, 48 << 20),
            TF_RANGE(TimeoutSeconds, 0.1, 300))
};

// data/CrossPromo.json.
struct CrossPromoData {
  static constexpr std::string_view kAssetFile = "CrossPromo.json";
  std::vector<std::string> PromoTexts;
  std::vector<AdConfiguration> AdConfigs;
  int ShowGameOverCountdown = 3;
  int ShowGameWonCountdown = 3;
  bool ShowOnFirstLaunch = false;
  float SlideDuration = 0.25f;
  VideoAdPlayerSettings VideoAdPlayer;
  TF_FIELDS(PromoTexts, AdConfigs, ShowGameOverCountdown, ShowGameWonCountdown, ShowOnFirstLaunch, SlideDuration,
            VideoAdPlayer)
  TF_RANGES(TF_RANGE(ShowGameOverCountdown, 1, 1000), TF_RANGE(ShowGameWonCountdown, 1, 1000),
            TF_RANGE(SlideDuration, 0, 10))
};

// Empty lists, an empty tag line, a promoted app with no Android id (its buttons would do
// nothing), and a clip that is missing or does not decode, each as an error naming the field.
std::optional<engine::AssetError> CheckCrossPromoData(const CrossPromoData& data, std::string_view file,
                                                      const std::filesystem::path& dataRoot);

class CrossPromoVid : public engine::Component {
 public:
  // Raised when the window slides in (the trace prints it).
  static inline engine::Event<> OnShown;

  engine::Ref<engine::Button> m_PlayBtn, m_CloseBtn;
  engine::Ref<engine::UiRect> m_Parent;   // slides in
  engine::Ref<engine::Text> m_Promotext;
  engine::Ref<engine::VideoPlayer> m_VideoPlayer;  // its node carries a button too
  engine::Ref<engine::SceneNode> m_Window;         // switched on and off; holds the rest

  std::vector<std::string> m_PromoTexts;
  std::vector<AdConfiguration> m_AdConfigs;
  int m_GameOverCounter = 0;
  int m_GameWonCounter = 0;
  int m_CurrentAd = -1;  // index into m_AdConfigs; -1 before the first showing
  bool m_StartCounters = false;
  int ShowGameOverCountdown = 3;
  int ShowGameWonCountdown = 3;
  bool ShowOnFirstLaunch = false;
  float SlideDuration = 0.25f;
  std::filesystem::path ClipRoot;  // where VideoClip names are found (the data folder)

  void Seed(uint64_t seed) { m_Random.Seed(seed); }
  void Configure(const CrossPromoData& data);
  const AdConfiguration* CurrentAd() const;
  bool IsWindowOn() const;
  // Switches the window; switching it on (from off) draws a promoted app and a tag line and
  // starts the clip.
  void SetWindow(bool on);

  void SetRefs() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void onLevelStarted();
  void onLevelLoaded();
  void onLevelFailedNoContinue();
  void onLevelCompleted();
  void onClose();
  void openStore();
  void show();

  engine::Random m_Random;
  engine::Vec2 m_Home{};
  bool m_HasHome = false;
};

class VideoAdPlayer : public engine::Component {
 public:
  static constexpr std::string_view k_AdName = "VideoAd.mp4";

  engine::Ref<engine::VideoPlayer> VideoPlayer;
  bool PlayWhenReady = true;
  std::string VideoAdUrlBase64;
  std::string VideoAdUrlMP4;
  int MaxBase64Chars = 4 << 20;
  int MaxVideoBytes = 3 << 20;
  float TimeoutSeconds = 20;

  void Configure(const VideoAdPlayerSettings& s);
  // Where the clip is kept: the app's persistent data folder.
  static std::filesystem::path ClipPath();
  // The last refusal, for tests and the trace; empty while nothing failed.
  const std::string& LastError() const { return m_LastError; }

  void Start() override;
  void Update() override;

  // Checks the answer and keeps the clip: false (one line, no file left) when refused.
  bool Accept(std::string_view base64);

 private:
  void refuse(std::string why);
  std::string m_LastError;
};

}  // namespace VantrelSDKSlim
