#include "game/GameConfig.h"

#include <type_traits>

namespace VantrelSDKSlim {

void GameConfig::Publish() {
  ConfigSections::WithdrawAll();
  // Every listed record is a section, so a new section needs only its place in TF_FIELDS.
  engine::ForEachField(*this, [](std::string_view, auto& field) {
    if constexpr (engine::Reflected<std::remove_cvref_t<decltype(field)>>) ConfigSections::Publish(field);
    return true;
  });
  // Read by the skins, below the customisation section's own folder.
  ConfigSections::Publish(Customization.CharacterParameters);
  m_Published.Value = true;
}

}  // namespace VantrelSDKSlim
