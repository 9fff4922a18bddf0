// The game's side of the banner: BannerHelpManager knows whether a banner is up and how tall it
// is in a canvas's units; AdsBannerBgPanel is an image sized to the banner, behind its strip.
// Heights follow the mediation service's banner rule (sdk::mediation::BannerHeightPixels): an
// unknown (0) dpi counts as 160, and a canvas whose scale is 0 gets 0, never infinity.
// Main thread only.
#pragma once
#include "core/Singleton.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

class BannerHelpManager : public Singleton<BannerHelpManager> {
 public:
  bool m_IsHaveBanner = false;

  // Follows the ads manager's banner broadcasts while enabled.
  void Follow(engine::Event<>& shown, engine::Event<>& hidden);
  void OnBannerShown() { m_IsHaveBanner = true; }
  void OnBannerHidden() { m_IsHaveBanner = false; }
  // 0 with no banner, else its height in the canvas's units.
  float GetBannerSize(const engine::Canvas* i_Canvas) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Event<>* m_Shown = nullptr;
  engine::Event<>* m_Hidden = nullptr;
};

class AdsBannerBgPanel : public engine::Component {
 public:
  using StateUpdatedListener = void (*)(AdsBannerBgPanel*);
  static inline engine::Event<AdsBannerBgPanel*> StateUpdatedListeners;

  engine::Ref<engine::Image> BannerBgPanelImage;
  engine::Ref<engine::UiRect> m_RectTransform;
  engine::Ref<engine::Canvas> m_AdsCanvas;

  void SetRefs() override;
  void Awake() override;
  void Update() override;
  void OnBannerShown(const std::string& i_PlacementId);
  void OnBannerHidden(const std::string& i_PlacementId);
  bool IsBannerShown() const { return m_IsBannerShown; }
  // The panel's height in the main canvas's units; 0 when something is missing or it is hidden.
  float GetHeight(const engine::Canvas* i_MainCanvas) const;
  float GetHeight();
  float MainHeight() { return GetHeight(); }
  void UpdateBannerBgPanelImage() {}

 private:
  const engine::Canvas* mainCanvas();
  engine::Ref<engine::Canvas> m_MainCanvasCache;
  int m_OldWidth = 0, m_Oldheight = 0;
  bool m_IsBannerShown = false;
  engine::Vec2 m_SizeDeltaDummy{};
};

}  // namespace VantrelSDKSlim
