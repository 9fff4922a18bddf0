// The haptics section of the configuration: which pattern each game moment plays, and one
// cooldown shared by all of them (a death right after a kick gives no second pulse).
#pragma once
#include "engine/assets/Reflect.h"
#include "engine/platform/Haptics.h"

namespace VantrelSDKSlim {

class HapticsVariablesEditorBase {};

class HapticsVariablesEditor : public HapticsVariablesEditorBase {
 public:
  using HapticTypes = engine::HapticTypes;
  HapticTypes m_Kick = HapticTypes::Selection;
  HapticTypes m_ActiveKick = HapticTypes::Selection;
  HapticTypes m_KillOther = HapticTypes::Selection;
  HapticTypes m_LevelWin = HapticTypes::Success;
  HapticTypes m_LevelFail = HapticTypes::LightImpact;
  float m_DelayBetweenHaptics = 0.1f;
  bool m_IsHapticReady = true;

  void PlayKick() { PlayHaptic(m_Kick); }
  void PlayActiveKick() { PlayHaptic(m_ActiveKick); }
  void PlayKill() { PlayHaptic(m_KillOther); }
  void PlayLevelWin() { PlayHaptic(m_LevelWin); }
  void PlayLevelFail() { PlayHaptic(m_LevelFail); }
  void PlayHaptic(HapticTypes i_HapticToPlay);

 private:
  // The cooldown ends at a point of unscaled time rather than on a tween, so a game reset's
  // kill of all tweens cannot leave haptics switched off for good.
  double m_ReadyAt = 0;
 public:

  TF_FIELDS(m_Kick, m_ActiveKick, m_KillOther, m_LevelWin, m_LevelFail, m_DelayBetweenHaptics, m_IsHapticReady)
  TF_RANGES(TF_RANGE(m_DelayBetweenHaptics, 0, 60))
};

}  // namespace VantrelSDKSlim
