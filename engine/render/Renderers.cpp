/*
 * Places a mesh's local box in the world through its node's matrix; without a node the local box
 * is returned unchanged.
 */
#include "engine/render/Renderers.h"

#include "engine/render/Meshes.h"
#include "engine/scene/SceneNode.h"

namespace engine {

Bounds MeshRenderer::WorldBounds() const {
  Bounds local;
  MeshLocalBox(MeshKindFromName(Mesh), local.Center, local.Size);
  const SceneNode* node = Node();
  return node ? local.Transformed(node->LocalToWorldMatrix()) : local;
}

Bounds WorldBounds(const MeshRenderer& renderer) { return renderer.WorldBounds(); }

}  // namespace engine
