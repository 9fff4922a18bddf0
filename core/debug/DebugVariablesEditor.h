// Debug section of the configuration. Every effective flag is false in a release build.
#pragma once
#include <string>
#include <array>

#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

class DebugVariablesEditorBase {
 public:
  bool m_DebugMode = false;
  bool m_GodMode = false;
  bool m_EmulateLowFPS = false;
  std::array<int, 2> LowFPSValues{30, 20};
  std::string IphoneXDiagramTemplate;  // prefab names
  bool m_ShowFPSCounter = false;
  std::string FPSCounterTemplate;
  bool m_ShowGameLoopButtons = false;
  std::string GameLoopButtonsTemplate;
  bool m_ShowMediationTester = false;
  std::string MediationTesterTemplate;
  TF_FIELDS(m_DebugMode, m_GodMode, m_EmulateLowFPS, LowFPSValues, IphoneXDiagramTemplate, m_ShowFPSCounter,
            FPSCounterTemplate, m_ShowGameLoopButtons, GameLoopButtonsTemplate, m_ShowMediationTester,
            MediationTesterTemplate)
  TF_RANGES(TF_RANGE(LowFPSValues, 1, 240))  // frame rates

  bool DebugMode() const;
  bool GodMode() const { return DebugMode() && m_GodMode; }
  bool EmulateLowFPS() const { return DebugMode() && m_EmulateLowFPS; }
  bool ShowFPSCounter() const { return DebugMode() && m_ShowFPSCounter; }
  bool ShowGameLoopButtons() const { return DebugMode() && m_ShowGameLoopButtons; }
  void SetShowGameLoopButtons(bool v) { m_ShowGameLoopButtons = v; }
  bool ShowMediationTester() const { return DebugMode() && m_ShowMediationTester; }
  void SetShowMediationTester(bool v) { m_ShowMediationTester = v; }

  // Creates the enabled developer overlays (a copy of each template).
  void InitOnGameManagerAwakeEvent() const;
  void OnEmulateLowFPSChange() const;
  // Shows the overlay while the game runs (its field set, a copy of its template made) or, when
  // one is up, removes it. False when nothing changed: a release build, or debug mode off.
  bool ToggleGameLoopButtons();
  bool ToggleMediationTester();

 private:
  bool toggleOverlay(bool& field, const std::string& templateName);
};

class DebugVariablesEditor : public DebugVariablesEditorBase {};

}  // namespace VantrelSDKSlim
