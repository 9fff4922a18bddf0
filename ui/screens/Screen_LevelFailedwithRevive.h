// The revive screen: after a fall with a continue left, a ring runs out over TimeToAllowRevive
// seconds of game time while a reward video offers to play on; "No Thanks" fades in to decline.
// Rules:
//  - Each opening starts from scratch: the ring full, the seconds shown rounded up ("10"); the
//    seconds pulse each time the shown number changes, never on the first update.
//  - A video that starts blocks every button for RV_ButtonBlockDuration and holds the ring until
//    it closes; a failed video lets the ring run on and gives the buttons back.
//  - One outcome per showing: the first of revived (a watched video), declined or run out wins.
//    Revived plays on (LevelContinue) only while the level still waits on this screen (state
//    GamePreOver and the screen not closing); a video that closes after a decline, a run out, a
//    game reset or the screen's close pays nothing.
//  - Declined or run out ends the level (GameOver(true)); the screen then closes unless that
//    already reset the game, which hides it.
#pragma once
#include "ads/AdsManager.h"
#include "engine/base/Object.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Ui.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/widgets/animators/Scaler.h"
#include "ui/widgets/buttons/ExtendedButton_FadeAnim.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"

class Screen_LevelFailedwithRevive : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  engine::Ref<engine::Text> m_LevelNumber;                         // "Level ID"
  engine::Ref<engine::Image> m_RVCircle;                           // "RV Circle", a radial fill
  engine::TweenHandle m_CircleTween;                               // the running countdown
  engine::Ref<engine::Text> m_ReviveTime;                          // "Revive Time"
  engine::Ref<VantrelSDKSlim::Scaler> m_ReviveTimeScaler;          // on "Revive Time"
  engine::Ref<VantrelSDKSlim::ExtendedButton_RV> m_ReviveButton;   // "Revive Button"
  engine::Ref<VantrelSDKSlim::ExtendedButton_FadeAnim> m_NoThanks;  // "No Thanks Button"
  float m_CurrReviveDuration = 0;                                  // seconds left

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reset() override;
  using MenuScreenBase::Close;
  void Close(bool i_Animate) override;

  // The screen's reactions, as its buttons and the video call them.
  void OnRewardVideoResult(VantrelSDKSlim::eRewardVideoCallResult i_Result);
  void OnRevived();
  void OnVideoFailed();
  void OnGameOver();

  bool IsCountdownRunning() const { return m_CircleTween.IsActive() && m_CircleTween.IsPlaying(); }
  bool IsCountdownPaused() const { return m_CircleTween.IsActive() && !m_CircleTween.IsPlaying(); }
  // True once this showing has its outcome (or was dropped by a reset or a close).
  bool IsDecided() const { return m_Decided; }

 private:
  void startCountdown();
  void stopCountdown();
  void onCountdownUpdate();
  void showSeconds(int i_Seconds);
  // The video's answer belongs to this showing and the level still waits on it.
  bool mayRevive(unsigned i_Showing) const;

  unsigned m_Showing = 0;  // counts openings, so a late answer knows which one it belongs to
  bool m_Decided = true;
  int m_ShownSeconds = -1;
};
