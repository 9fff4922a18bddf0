/*
 * Turns box, sphere and capsule settings into Bullet shapes and volumes at the scale the physics
 * world passes in. Setters only store a value and raise m_ShapeDirty; the world finds the flag in
 * its next structure sync, calls CreateShape and places the collider again. Volume later weights
 * how a body shares out its mass, so it has to use the same scaled dimensions as CreateShape.
 * Enabling joins the world, while disabling or destruction leaves it.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneNode.h"

namespace engine {
namespace {

// Degenerate shapes break the narrow phase; a millimetre is far below anything the game uses.
constexpr float kMinExtent = 1e-3f;

// A size of -2 gives 2 and a size of 0 gives 0.001, so mirrored or flattened nodes still yield a
// positive extent.
float Positive(float v) { return std::max(std::fabs(v), kMinExtent); }

}  // namespace

Collider::Collider() = default;

Collider::~Collider() { PhysicsWorld::Leave(this); }

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == m_IsTrigger) return;
  m_IsTrigger = trigger;
  m_ShapeDirty = true;
}

void Collider::SetCenter(Vec3 center) {
  if (center == m_Center) return;
  m_Center = center;
  m_ShapeDirty = true;
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  m_Material = material;
  // The world copies friction and bounciness to Bullet only while placing or rebuilding, so a
  // material change needs the flag too.
  m_ShapeDirty = true;
}

Rigidbody* Collider::AttachedRigidbody() const {
  // Searches the scene afresh, so the answer can differ from m_Owner until the next step.
  for (SceneNode* n = Node(); n; n = n->Parent())
    for (int i = 0; i < n->ComponentCount(); ++i)
      if (auto* body = dynamic_cast<Rigidbody*>(n->ComponentAt(i)); body && body->IsActiveAndEnabled()) return body;
  return nullptr;
}

void Collider::OnEnable() { PhysicsWorld::Join(this); }
void Collider::OnDisable() { PhysicsWorld::Leave(this); }

// --- box ---

void BoxCollider::SetSize(Vec3 size) {
  if (size == m_Size) return;
  m_Size = size;
  MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale) const {
  btVector3 half(0.5f * Positive(m_Size.x * scale.x), 0.5f * Positive(m_Size.y * scale.y),
                 0.5f * Positive(m_Size.z * scale.z));
  auto shape = std::make_unique<btBoxShape>(half);
  // The margin lies inside the box; keep it small against thin boxes such as tiles.
  float thinnest = std::min({half.x(), half.y(), half.z()});
  // A half extent of 0.05 gets a margin of 0.0125; from 0.16 upwards it stays at 0.04.
  shape->setMargin(std::min(0.04f, 0.25f * thinnest));
  return shape;
}

float BoxCollider::Volume(Vec3 scale) const {
  return Positive(m_Size.x * scale.x) * Positive(m_Size.y * scale.y) * Positive(m_Size.z * scale.z);
}

// --- sphere ---

void SphereCollider::SetRadius(float radius) {
  if (radius == m_Radius) return;
  m_Radius = radius;
  MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale) const {
  // A Bullet sphere has one radius, so the largest axis wins: 0.5 at scale (1, 3, 2) becomes 1.5.
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return std::make_unique<btSphereShape>(Positive(m_Radius * s));
}

float SphereCollider::Volume(Vec3 scale) const {
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  float r = Positive(m_Radius * s);
  return 4.0f / 3.0f * kPi * r * r * r;
}

// --- capsule ---

void CapsuleCollider::SetRadius(float radius) {
  if (radius == m_Radius) return;
  m_Radius = radius;
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height == m_Height) return;
  m_Height = height;
  MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  axis = std::clamp(axis, 0, 2);
  if (axis == m_Direction) return;
  m_Direction = axis;
  MarkShapeChanged();
}

// The caps use up height along the long axis: radius 0.5 and height 2 along Y at scale (1, 2, 1)
// leave a cylinder of 4 - 1 = 3. If the caps alone exceed the height, the cylinder is 0 and a
// sphere remains.
void CapsuleCollider::scaled(Vec3 scale, float& radius, float& cylinder) const {
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != m_Direction) across = std::max(across, std::fabs(scale[i]));
  radius = Positive(m_Radius * across);
  cylinder = std::max(0.0f, std::fabs(m_Height * scale[m_Direction]) - 2.0f * radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
  float r = 0, cylinder = 0;
  scaled(scale, r, cylinder);
  switch (m_Direction) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

float CapsuleCollider::Volume(Vec3 scale) const {
  float r = 0, cylinder = 0;
  scaled(scale, r, cylinder);
  return kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
}

}  // namespace engine
