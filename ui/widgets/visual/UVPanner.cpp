/*
 * Start builds the scaled coordinate copy from the renderer's mesh name and Update shifts it;
 * without a renderer the copy stays empty and Update does nothing.
 */
#include "ui/widgets/visual/UVPanner.h"

#include "engine/render/Meshes.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"

void UVPanner::Start() {
  if (!MeshFilter) MeshFilter = Node()->GetComponent<engine::MeshRenderer>();
  // Cleared before the renderer check, so a repeated Start neither appends to old coordinates nor
  // keeps them.
  m_Uvs.clear();
  const engine::MeshRenderer* renderer = MeshFilter.Get();
  if (!renderer) return;
  const engine::MeshData mesh = engine::BuildMesh(engine::MeshKindFromName(renderer->Mesh));
  m_Uvs.reserve(mesh.Vertices.size());
  for (const engine::MeshVertex& v : mesh.Vertices) m_Uvs.push_back({v.Uv.x * UVScale.x, v.Uv.y * UVScale.y});
}

void UVPanner::Update() {
  const engine::Time* time = engine::Time::Current();
  if (!time || m_Uvs.empty()) return;
  const engine::Vec2 step = UVPanDirection * (AnimationSpeed * time->DeltaTime());
  for (engine::Vec2& uv : m_Uvs) uv = uv + step;
}
