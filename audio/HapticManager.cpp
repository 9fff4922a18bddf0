/*
 * Drops a request silently when either singleton is missing; the registry's switch is checked
 * before the player's stored choice, and only then do the arguments reach the engine unchanged.
 */
#include "audio/HapticManager.h"

#include "core/Managers.h"
#include "core/StorageManagerBase.h"

namespace VantrelSDKSlim {

void HapticManager::Haptic(HapticTypes i_Haptic, bool defaultToRegularVibrate, bool allowVibrationOnLegacyDevices) {
  ManagersBase* managers = ManagersBase::Instance();
  if (!managers || !managers->IsHapticEnabled) return;
  StorageManagerBase* storage = StorageManagerBase::Instance();
  if (!storage || !storage->IsVibrationOn()) return;
  engine::Haptics::Play(i_Haptic, defaultToRegularVibrate, allowVibrationOnLegacyDevices);
}

}  // namespace VantrelSDKSlim
