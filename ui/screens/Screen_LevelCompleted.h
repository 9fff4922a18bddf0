// The level-complete screen: "LEVEL N", confetti, the next level-reward skin's silhouette
// filling to the share of the way there, the coin multiplier offer and "No Thanks"; at a full
// fill, the skin for a video or "Lose Skin". Closing it resets the game (the next level).
// Rules:
//  - Reconfigured from scratch each time it is enabled; the coin amounts stay.
//  - The level shown is the stored level when it opens (the one just completed: the game
//    advances the stored level after opening it); the fill reads the advanced level.
//  - Exactly one way out per showing: claim, no thanks, skin or lose skin. The first decides;
//    a later tap, a repeated claim-finished, a reward result after the screen began closing or
//    after a game reset pays and unlocks nothing.
//  - Claim finished closes the screen 0.5 s (real time) after the coins have landed; a reset
//    drops the wait (it is a tween).
//  - Without a skin left to earn the cash layout shows and no fill runs. Without a previous
//    item the fill counts from level 0.
#pragma once
#include <string_view>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/base/Object.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "ui/menus/MenuScreenBase.h"

namespace engine {
class UiParticles;
}
namespace VantrelSDKSlim {
class Button_ClaimMoney_RV_1;
class ExtendedButton_FadeAnim;
class ExtendedButton_RV;
class Scaler;
namespace Collectable {
class CollectableSender;
}
}  // namespace VantrelSDKSlim

class Screen_LevelCompleted : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  static constexpr std::string_view kNoThanksReason = "No Thanks Button";
  static constexpr std::string_view kGetSkinReason = "Get Skin Button";

  enum class eLayout { Progress, Cash, FillComplete };

  int m_MoneyToReceive = 90;
  float m_FillDuration = 1;
  float m_FillProgression = 0;

  engine::Ref<engine::Text> m_LevelText;                                    // "Title Level"
  engine::Ref<VantrelSDKSlim::Button_ClaimMoney_RV_1> m_ClaimRV;             // "Claim RV Button"
  engine::Ref<VantrelSDKSlim::ExtendedButton_FadeAnim> m_NoThanksButton;     // "No Thanks Button"
  engine::Ref<VantrelSDKSlim::Collectable::CollectableSender> m_NoThanksCoins;  // on it
  engine::Ref<engine::Image> m_SkinSilhouette, m_SkinFill;                   // "Reward Skin Silhouette", "... Fill"
  engine::Ref<engine::Image> m_SkinSilhouetteComplete, m_SkinFillComplete;   // "... Silhouette Complete", "... Fill Complete"
  engine::Ref<VantrelSDKSlim::Scaler> m_SilhouetteCompleteScaler;            // on the complete silhouette
  engine::Ref<VantrelSDKSlim::Collectable::CollectableSender> m_RewardCoins;  // "Reward Coins"
  engine::Ref<engine::SceneNode> m_TitleComplete, m_TitleNewSkin, m_TitleLevel;  // "Title Complete", "Title New Skin"
  engine::Ref<engine::SceneNode> m_CashRoot, m_ProgressRoot, m_CompleteRoot;  // "Cash Root", "Skin Fill Progress Root", "Skin Fill Complete Root"
  engine::Ref<VantrelSDKSlim::ExtendedButton_RV> m_GetSkinButton;            // "Get Skin Button"
  engine::Ref<VantrelSDKSlim::ExtendedButton_FadeAnim> m_LoseSkinButton;     // "Lose Skin Button"
  engine::Ref<engine::Text> m_FillProgressionText;                           // "Fill Progression Text"
  engine::Ref<engine::UiParticles> m_UnlockParticles, m_UnlockParticlesIdle;  // "Unlock Skin Particles" (+ " Idle")
  std::vector<engine::Ref<engine::UiParticles>> m_Confetti;                  // every "Confetti" below
  int m_ConfettiBurst = 40;  // particles per confetti emitter and play

  // The share of the way from the previous reward's level to the current one's, with the stored
  // level already advanced past the completed one.
  static float FillProgression(int i_CurrentRequiredLevel, int i_PreviousRequiredLevel, int i_StoredLevel);

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnScreenOpenEnd() override;
  void OnScreenCloseEnd() override;
  using MenuScreenBase::Close;
  void Close(bool i_Animate) override;
  void Reset() override;

  // The reactions, as the buttons call them.
  void OnRewardVideoResult(VantrelSDKSlim::eRewardVideoCallResult i_Result);
  void OnClaimSuccess();
  void OnClaimFailed();
  void OnClaimFinished();
  void OnSkinClaimed();
  void OnVideoFailed();
  void OnNoThanks();
  void OnLoseSkin();

  eLayout Layout() const { return m_Layout; }
  bool IsDecided() const { return m_Decided; }
  bool IsClosing() const { return m_Closing; }
  bool IsSkinOffer() const { return m_SkinOffer; }
  bool IsFilling() const { return m_Filling; }
  int ClaimFinishedCount() const { return m_ClaimFinishedCount; }

 private:
  // Open, not closing, and the level still waiting at its end.
  bool live() const;
  void setLayout(eLayout i_Layout);
  void startFill();
  void showFill(float i_Value);
  void playConfetti();
  void cancelVideos();
  void sendCoins(VantrelSDKSlim::Collectable::CollectableSender* i_Sender, int i_Amount, std::string_view i_Reason);

  eLayout m_Layout = eLayout::Progress;
  bool m_Shown = false;  // enabled and not yet closing
  bool m_Closing = false;
  bool m_Decided = false;
  bool m_SkinOffer = false;
  bool m_Filling = false;
  bool m_ClaimFinished = false;
  int m_ClaimFinishedCount = 0;
  int m_ShownPercent = -1;
  std::string m_PercentText;
  std::string m_SkinItemName;  // the item the fill runs towards
};
