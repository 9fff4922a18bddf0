#include "game/GameConfig.h"

namespace VantrelSDKSlim {

void GameConfig::Publish() {
  ConfigSections::WithdrawAll();
  ConfigSections::Publish(Debug);
  ConfigSections::Publish(Input);
  ConfigSections::Publish(GamePlay);
  ConfigSections::Publish(Levels);
  ConfigSections::Publish(HUD);
  ConfigSections::Publish(Menus);
  ConfigSections::Publish(Player);
  ConfigSections::Publish(Camera);
  ConfigSections::Publish(Customization);
  ConfigSections::Publish(Customization.CharacterParameters);
  ConfigSections::Publish(Haptics);
  ConfigSections::Publish(Shop);
  m_Published.Value = true;
}

}  // namespace VantrelSDKSlim
