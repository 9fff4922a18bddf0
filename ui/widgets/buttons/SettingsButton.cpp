/*
 * Wires two buttons to their click handlers each time their components are enabled. The settings
 * click goes through the menu manager and then closes the HUD if there is one. The vibration click
 * writes the flag to storage and redraws from storage, so the component keeps no copy that could
 * drift.
 */
#include "ui/widgets/buttons/SettingsButton.h"

#include "core/StorageManagerBase.h"
#include "engine/scene/SceneNode.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/HUDManager.h"

void SettingsButton::SetRefs() {
  m_SettingsButton = Node()->GetComponentInChildren<VantrelSDKSlim::ExtendedButton>(true);
}

void SettingsButton::OnEnable() {
  if (m_SettingsButton) m_SettingsButton->Setup([this] { OnClick(); });
}

void SettingsButton::OnClick() {
  VantrelSDKSlim::MenuManager* menus = VantrelSDKSlim::MenuManager::Instance();
  // Without a menu manager nothing happens at all, so the HUD is not closed with no settings
  // screen to replace it.
  if (!menus) return;
  menus->CloseMenuScreen("Screen_Welcome");
  menus->OpenMenuScreen("Screen_Settings");
  if (!VantrelSDKSlim::HUDManager::IsInstanceNull()) VantrelSDKSlim::HUDManager::Instance()->Close(true);
}

void VibrationButton::SetRefs() {
  m_VibrationButton = Node()->GetComponentInChildren<VantrelSDKSlim::ExtendedButton>(true);
  m_VibrationImageToggle = Node()->GetComponentInChildren<VantrelSDKSlim::ImageToggle>(true);
}

void VibrationButton::OnEnable() {
  if (m_VibrationButton) m_VibrationButton->Setup([this] { OnClick(); });
  // The flag may have changed while this node was disabled, so the picture is read afresh.
  show();
}

void VibrationButton::OnClick() {
  VantrelSDKSlim::StorageManager* storage = VantrelSDKSlim::StorageManager::Instance();
  if (!storage) return;
  storage->SetIsVibrationOn(!storage->IsVibrationOn());
  show();
}

void VibrationButton::show() {
  VantrelSDKSlim::StorageManager* storage = VantrelSDKSlim::StorageManager::Instance();
  if (storage && m_VibrationImageToggle) m_VibrationImageToggle->Set(storage->IsVibrationOn());
}
