/*
 * Applies the configured number-formatting culture on wake, falling back to en-US when there is no
 * settings instance.
 */
#include "core/CultureInfoManager.h"

#include "core/GameSettings.h"
#include "engine/platform/Culture.h"
#include "engine/platform/Log.h"

namespace VantrelSDKSlim {

void CultureInfoManager::Awake() {
  const GameSettings* settings = GameSettings::Instance();
  bool setSpecific = settings ? settings->General.SetSpecificCulture : true;
  std::string name = settings ? settings->General.CultureName : "en-US";
  if (!setSpecific) return;
  // A rejected name is logged and start-up carries on.
  if (!engine::Culture::SetCurrent(name)) engine::Log::Error("CultureInfoManager: unknown culture \"" + name + "\"");
}

}  // namespace VantrelSDKSlim
