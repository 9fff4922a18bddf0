/*
 * Both engine callbacks lead to RandomizeMesh, each guarded by its own m_ChangeType value, so at
 * most one of them picks a mesh.
 */
#include "ui/widgets/visual/RandomMeshSelector.h"

#include "engine/platform/Random.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneNode.h"

void RandomMeshSelector::Awake() {
  if (m_ChangeType == eChangeType::OnAwake) RandomizeMesh();
}

void RandomMeshSelector::OnEnable() {
  if (m_ChangeType == eChangeType::OnEnable) RandomizeMesh();
}

void RandomMeshSelector::RandomizeMesh() {
  // An empty list leaves the renderer's mesh as it is and draws no random number.
  if (m_Meshes.empty()) return;
  const int pick = engine::Random::Global().Range(0, static_cast<int>(m_Meshes.size()));
  if (auto* renderer = Node()->GetComponent<engine::MeshRenderer>()) renderer->Mesh = m_Meshes[static_cast<size_t>(pick)];
}
