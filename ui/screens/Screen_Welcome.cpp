/*
 * Turns a tap into a level start in two steps: the tap only asks the game manager to start, and
 * the screen closes when the manager's level-started event comes back. Enabling and resetting both
 * redo the button set-up and the corner-button choice, using the references that SetRefs finds.
 */
#include "ui/screens/Screen_Welcome.h"

#include "core/ExtensionMethods.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "core/GameManagerBase.h"

using VantrelSDKSlim::ExtensionMethods;
using VantrelSDKSlim::GameManagerBase;
using GameManagerBase = VantrelSDKSlim::GameManagerV1::GameManagerBase;

void Screen_Welcome::SetRefs() {
  MenuScreenBase::SetRefs();
  // These names must match the nodes BuildWelcome creates; the later steps skip a reference that
  // is empty.
  m_TapToStart = ExtensionMethods::FindDeepChild<VantrelSDKSlim::ExtendedButton>(Node(), "Tap To Start Button");
  m_SettingsButton = ExtensionMethods::FindDeepChild(Node(), "SettingsButton");
  m_VibrationButton = ExtensionMethods::FindDeepChild(Node(), "VibrationButton");
}

void Screen_Welcome::OnEnable() {
  GameManagerBase::OnLevelStarted.Add(this, &Screen_Welcome::onLevelStarted);
  setupButtons();
  applySettingsButtonChoice();
}

void Screen_Welcome::OnDisable() { GameManagerBase::OnLevelStarted.Remove(this, &Screen_Welcome::onLevelStarted); }

void Screen_Welcome::Reset() {
  MenuScreenBase::Reset();
  // A reset during the closing fade shows the screen without re-enabling it, and the close
  // already dropped the button's click: set it up again (a second set-up changes nothing).
  if (Node()->ActiveInHierarchy()) setupButtons();
  applySettingsButtonChoice();
}

void Screen_Welcome::OnTapToStart() {
  // Without a manager the tap does nothing and the screen stays open.
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->StartGame();
}

void Screen_Welcome::onLevelStarted() { Close(); }

void Screen_Welcome::setupButtons() {
  if (VantrelSDKSlim::ExtendedButton* tap = m_TapToStart.Get()) tap->Setup([this] { OnTapToStart(); });
}

void Screen_Welcome::applySettingsButtonChoice() {
  const bool useSettings = VantrelSDKSlim::MenuSettings().UseScreenSettings;
  if (engine::SceneNode* settings = m_SettingsButton.Get()) settings->SetActive(useSettings);
  // Both buttons are authored at the same corner spot, so the opposite flag keeps them from
  // overlapping.
  if (engine::SceneNode* vibration = m_VibrationButton.Get()) vibration->SetActive(!useSettings);
}
