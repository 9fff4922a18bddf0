// Colliders: the shapes that bodies and static scenery touch with. See PhysicsWorld.h for the rules.
// A collider joins the current PhysicsWorld while it is enabled and its node is active. Its size
// follows the node's lossy scale; changes to size, centre, trigger flag or material apply at the
// next step.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Surface response. Each contact uses the average of the two sides.
struct PhysicsMaterial {
  float Friction = 0.6f;    // 0 slides freely
  float Bounciness = 0.0f;  // 0 (no bounce) .. 1 (keeps all speed)
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // A trigger has no contact response; it reports overlaps through OnTriggerEnter.
  bool IsTrigger() const { return m_IsTrigger; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape from the node's origin, in the node's local (scaled) space.
  Vec3 Center() const { return m_Center; }
  void SetCenter(Vec3 center);
  const PhysicsMaterial& Material() const { return m_Material; }
  void SetMaterial(const PhysicsMaterial& material);

  // The nearest active and enabled Rigidbody on this node or above, or nullptr (static).
  Rigidbody* AttachedRigidbody() const;
  PhysicsWorld* World() const { return m_World; }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // The shape at an absolute lossy scale, centred on the collider's own origin.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;
  // Volume in cubic metres at that scale; a body splits its mass between colliders by volume.
  virtual float Volume(Vec3 scale) const = 0;
  // Rebuild the shape at the next step.
  void MarkShapeChanged() { m_ShapeDirty = true; }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  enum class Placement : uint8_t { None, BodyChild, StaticSolid, StaticTrigger, BodyTrigger };
  Placement wantedPlacement(bool hasOwner) const {
    if (m_IsTrigger) return hasOwner ? Placement::BodyTrigger : Placement::StaticTrigger;
    return hasOwner ? Placement::BodyChild : Placement::StaticSolid;
  }

  bool m_IsTrigger = false;
  Vec3 m_Center{};
  PhysicsMaterial m_Material;

  // Kept by PhysicsWorld.
  PhysicsWorld* m_World = nullptr;
  bool m_Pending = false;  // enabled while no world existed
  bool m_ShapeDirty = true;
  bool m_InBullet = false;  // m_Object is in the Bullet world
  int m_BroadphasePairs = 0;  // pairs Bullet's pair cache holds for m_Object
  Placement m_Placement = Placement::None;
  Rigidbody* m_Owner = nullptr;       // set while placed with a body
  unsigned m_OwnerEpoch = 0;          // world body epoch when m_Owner was resolved
  std::vector<ObjectHandle> m_Chain;  // node and ancestors when m_Owner was resolved
  Vec3 m_Scale{};                     // absolute lossy scale of m_Shape
  Vec3 m_RelPosition{};               // pose in the owner's node frame (BodyChild)
  Quat m_RelRotation{};
  Vec3 m_PosedPosition{};  // last world pose given to m_Object
  Quat m_PosedRotation{};
  int m_Layer = -1;
  std::unique_ptr<btCollisionShape> m_Shape;
  std::unique_ptr<btCollisionObject> m_Object;  // own object of a static collider or a trigger
};

class BoxCollider : public Collider {
 public:
  Vec3 Size() const { return m_Size; }
  void SetSize(Vec3 size);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;

 private:
  Vec3 m_Size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float Radius() const { return m_Radius; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;

 private:
  float m_Radius = 0.5f;
};

// Height is the full length including both caps; Direction is the long axis: 0 = X, 1 = Y, 2 = Z.
class CapsuleCollider : public Collider {
 public:
  float Radius() const { return m_Radius; }
  void SetRadius(float radius);
  float Height() const { return m_Height; }
  void SetHeight(float height);
  int Direction() const { return m_Direction; }
  void SetDirection(int axis);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;

 private:
  // Radius and cylinder length at a scale.
  void scaled(Vec3 scale, float& radius, float& cylinder) const;
  float m_Radius = 0.5f;
  float m_Height = 2.0f;
  int m_Direction = 1;
};

}  // namespace engine
