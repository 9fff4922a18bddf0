/*
 * Answers a component's state queries through its node and hands enable changes to the scene,
 * which runs the hooks.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace engine {

Scene* Component::GetScene() const { return m_Node ? m_Node->GetScene() : nullptr; }

const std::string& Component::Name() const {
  static const std::string kNone;
  return m_Node ? m_Node->Name() : kNone;
}

bool Component::IsActiveAndEnabled() const {
  return IsAlive() && m_Enabled && m_Node && m_Node->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (m_Enabled == enabled || !IsAlive()) return;
  m_Enabled = enabled;
  Scene* s = GetScene();
  // Before Awake or under an inactive node only the flag changes; the scene reads it on wake or
  // activation.
  if (!s || !m_Awoken || !m_Node->ActiveInHierarchy()) return;
  if (enabled)
    s->enableComponent(this);
  else
    s->disableComponent(this);
}

}  // namespace engine
