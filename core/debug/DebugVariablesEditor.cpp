#include "core/debug/DebugVariablesEditor.h"

#include "core/GameManagerBase.h"
#include "engine/platform/Application.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"

namespace VantrelSDKSlim {
namespace {
void InstantiateTemplate(const std::string& name) {
  engine::Scene* scene = engine::Scene::Current();
  const engine::Prefab* prefab = engine::PrefabRegistry::Find(name);
  if (scene && prefab) scene->Instantiate(*prefab);
}
}  // namespace

bool DebugVariablesEditorBase::DebugMode() const { return engine::Application::IsDevelopmentBuild() && m_DebugMode; }

void DebugVariablesEditorBase::InitOnGameManagerAwakeEvent() const {
  if (ShowFPSCounter()) InstantiateTemplate(FPSCounterTemplate);
  if (ShowGameLoopButtons()) InstantiateTemplate(GameLoopButtonsTemplate);
  if (ShowMediationTester()) InstantiateTemplate(MediationTesterTemplate);
}

void DebugVariablesEditorBase::OnEmulateLowFPSChange() const {
  if (EmulateLowFPS()) return;
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->SetDefaultFPS();
}

}  // namespace VantrelSDKSlim
