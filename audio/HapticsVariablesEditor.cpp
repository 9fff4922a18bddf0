/*
 * Lets at most one pattern through per cooldown, dropping early requests instead of queuing them.
 */
#include "audio/HapticsVariablesEditor.h"

#include "core/Managers.h"
#include "engine/time/Time.h"
#include "audio/HapticManager.h"

namespace VantrelSDKSlim {

void HapticsVariablesEditor::PlayHaptic(HapticTypes i_HapticToPlay) {
  const engine::Time* time = engine::Time::Current();
  const double now = time ? time->UnscaledTime() : 0;
  if (!m_IsHapticReady && now >= m_ReadyAt) m_IsHapticReady = true;
  if (!m_IsHapticReady) return;
  m_IsHapticReady = false;
  // The wait is spent even if no manager is found below; accepted at 5.0 with delay 0.1, the next
  // passes from about 5.1.
  m_ReadyAt = now + m_DelayBetweenHaptics;
  if (ManagersBase* managers = ManagersBase::Instance())
    if (HapticManager* haptics = managers->HapticManager.Get()) haptics->Haptic(i_HapticToPlay, false, true);
}

}  // namespace VantrelSDKSlim
