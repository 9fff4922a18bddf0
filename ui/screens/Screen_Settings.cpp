/*
 * Connects up to three switches to the sound and storage managers and leads back to the start
 * screen on closing. The position of a switch in the collected list decides what it controls.
 * Start gives the switches their state and click action, while the close button is set up again at
 * each enabling.
 */
#include "ui/screens/Screen_Settings.h"

#include "core/ExtensionMethods.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/SceneNode.h"
#include "audio/SoundManager.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/HUDManager.h"

using VantrelSDKSlim::ExtensionMethods;
using VantrelSDKSlim::SoundManager;
using VantrelSDKSlim::StorageManager;

void Screen_Settings::SetRefs() {
  MenuScreenBase::SetRefs();
  m_Toggles.clear();
  // The order found here assigns the roles: a switch inserted ahead of the others would become
  // MUSIC and push the old first one to SFX.
  for (ToggleButton2* toggle : Node()->GetComponentsInChildren<ToggleButton2>(true)) m_Toggles.emplace_back(toggle);
  m_CloseButton = ExtensionMethods::FindDeepChild<VantrelSDKSlim::ExtendedButton>(Node(), "CloseButton");
}

void Screen_Settings::Start() { fillToggles(); }

void Screen_Settings::fillToggles() {
  // The callbacks look the managers up when clicked: nothing here outlives them.
  for (size_t i = 0; i < m_Toggles.size(); ++i) {
    ToggleButton2* toggle = m_Toggles[i].Get();
    // A missing switch still uses up its index, so the ones after it keep their roles.
    if (!toggle) continue;
    switch (i) {
      case 0: {
        SoundManager* sound = SoundManager::Instance();
        // The switch shows "on" while the manager keeps "muted", so the value is inverted both
        // when read and when written. Without a sound manager it shows off.
        toggle->Set("MUSIC", sound && !sound->IsMusicMuted(), [](bool on) {
          if (SoundManager* s = SoundManager::Instance()) s->SetMusicMute(!on);
        });
        break;
      }
      case 1: {
        SoundManager* sound = SoundManager::Instance();
        toggle->Set("SFX", sound && !sound->IsSFXMuted(), [](bool on) {
          if (SoundManager* s = SoundManager::Instance()) s->SetSFXMute(!on);
        });
        break;
      }
      case 2: {
        StorageManager* storage = StorageManager::Instance();
        toggle->Set("VIBRATION", storage && storage->IsVibrationOn(), [](bool on) {
          if (StorageManager* s = StorageManager::Instance()) s->SetIsVibrationOn(on);
        });
        break;
      }
      default: return;  // further switches belong to someone else
    }
  }
}

void Screen_Settings::OnEnable() {
  if (VantrelSDKSlim::ExtendedButton* close = m_CloseButton.Get()) close->Setup([this] { Close(); });
}

void Screen_Settings::Close() {
  MenuScreenBase::Close();
  if (VantrelSDKSlim::MenuManager* menus = VantrelSDKSlim::MenuManager::Instance())
    menus->OpenMenuScreen("Screen_Welcome", true);
  // Only a HUD that is in the scene: asking Instance() alone would make an empty one.
  if (!VantrelSDKSlim::HUDManager::IsInstanceNull()) VantrelSDKSlim::HUDManager::Instance()->Open(true);
}
