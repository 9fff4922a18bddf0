#include "core/debug/DebugVariablesEditor.h"

#include "core/GameManagerBase.h"
#include "engine/platform/Application.h"
#include "engine/platform/DevError.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace VantrelSDKSlim {
namespace {
engine::SceneNode* InstantiateTemplate(const std::string& name) {
  engine::Scene* scene = engine::Scene::Current();
  const engine::Prefab* prefab = engine::PrefabRegistry::Find(name);
  if (!prefab) engine::DevError::Report("debug: no overlay is registered as \"" + name + "\"");
  return scene && prefab ? scene->Instantiate(*prefab) : nullptr;
}

// The copy of an overlay made from its template: a root named after it.
engine::SceneNode* FindOverlay(const engine::Scene& scene, const std::string& name) {
  for (int i = 0; i < scene.RootCount(); ++i)
    if (engine::SceneNode* root = scene.GetRoot(i); root->IsAlive() && root->Name() == name) return root;
  return nullptr;
}
}  // namespace

bool DebugVariablesEditorBase::DebugMode() const { return engine::Application::IsDevelopmentBuild() && m_DebugMode; }

void DebugVariablesEditorBase::InitOnGameManagerAwakeEvent() const {
  if (ShowFPSCounter()) InstantiateTemplate(FPSCounterTemplate);
  if (ShowGameLoopButtons()) InstantiateTemplate(GameLoopButtonsTemplate);
  if (ShowMediationTester()) InstantiateTemplate(MediationTesterTemplate);
}

bool DebugVariablesEditorBase::toggleOverlay(bool& field, const std::string& templateName) {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene || !DebugMode()) return false;
  if (engine::SceneNode* shown = FindOverlay(*scene, templateName)) {
    field = false;
    scene->Destroy(shown);
    return true;
  }
  field = true;
  return InstantiateTemplate(templateName) != nullptr;
}

bool DebugVariablesEditorBase::ToggleGameLoopButtons() {
  return toggleOverlay(m_ShowGameLoopButtons, GameLoopButtonsTemplate);
}
bool DebugVariablesEditorBase::ToggleMediationTester() {
  return toggleOverlay(m_ShowMediationTester, MediationTesterTemplate);
}

void DebugVariablesEditorBase::OnEmulateLowFPSChange() const {
  if (EmulateLowFPS()) return;
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->SetDefaultFPS();
}

}  // namespace VantrelSDKSlim
