// What the simulated mediation service draws: the full-screen test ad with its countdown, the
// banner strip and the debugger panel. Built with the engine's UI toolkit on canvases of their
// own above the game's; each view holds the service by engine::Ref and does nothing once it is gone.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"

namespace sdk::mediation {

class MediationService;

inline constexpr const char* kTestAdCloseButton = "Test Ad Close Button";
inline constexpr const char* kTestAdSkipButton = "Test Ad Skip Button";
inline constexpr const char* kDebuggerCloseButton = "Mediation Debugger Close Button";

// Counts the test ad down on the unscaled clock, shows the close button when it ends, and
// closes the ad by itself at CloseAt when that is set.
class TestAdCountdown : public engine::Component {
 public:
  engine::Ref<MediationService> Service;
  uint64_t ShowId = 0;
  float Seconds = 5;
  bool Rewarded = false;
  std::optional<float> CloseAt;  // seconds after the start; then the ad closes itself
  bool CloseWatched = true;      // what closing at CloseAt counts as
  engine::Ref<engine::Text> Counter;
  engine::Ref<engine::SceneNode> CloseButton;
  engine::Ref<engine::SceneNode> SkipButton;

  void Start() override { refresh(); }
  void Update() override;
  void Close(bool watchedToEnd);
  void OnCloseClicked() { Close(true); }
  void OnSkipClicked() { Close(false); }
  void OnCardClicked();
  float Elapsed() const { return m_Elapsed; }

 private:
  void refresh();
  float m_Elapsed = 0;
};

// Keeps the strip as high as the banner rule says for the screen as it is now.
class BannerStripView : public engine::Component {
 public:
  void Update() override;
};

// Rewrites the debugger's list every frame while it shows.
class DebuggerView : public engine::Component {
 public:
  engine::Ref<MediationService> Service;
  engine::Ref<engine::Text> List;
  void Update() override;
  void OnCloseClicked();
};

struct TestAdContent {
  std::string Title;  // "Interstitial" or "Rewarded video"
  std::string Placement;
  float Seconds = 5;
  bool Rewarded = false;
  std::optional<float> CloseAt;
  bool CloseWatched = true;
};

engine::SceneNode* BuildTestAd(engine::Scene& scene, MediationService& service, uint64_t showId,
                               const TestAdContent& content);
engine::SceneNode* BuildBannerStrip(engine::Scene& scene, const std::string& adUnit, engine::Color background,
                                    bool top);
engine::SceneNode* BuildDebugger(engine::Scene& scene, MediationService& service);

}  // namespace sdk::mediation
