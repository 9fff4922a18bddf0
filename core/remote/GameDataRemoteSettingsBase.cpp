/*
 * Init() loads the game configuration first and applies the JSON second, so the JSON has the last
 * word; a null string skips that step, and a parse error makes SetJson() return false.
 */
#include "core/remote/GameDataRemoteSettingsBase.h"

#include "engine/platform/Log.h"

namespace VantrelSDKSlim {

void GameDataRemoteSettingsBase::Init(const std::string* i_JsonString, std::function<void()>) {
  LoadFromGameConfiguration();
  if (i_JsonString) SetJson(*i_JsonString);
}

bool GameDataRemoteSettingsBase::SetJson(std::string_view i_JsonString) {
  if (std::optional<engine::AssetError> error = fromJson(i_JsonString)) {
    engine::Log::Error("remote settings: " + error->What() + "; the settings stay as they were");
    return false;
  }
  return true;
}

}  // namespace VantrelSDKSlim
