// One picture tile. Holds no game logic: the level manager places it, deals its picture and
// makes it fall (a dynamic body under gravity) and come back (kinematic, rising into place).
#pragma once
#include "engine/base/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Component.h"
#include "gameplay/themes/LevelThemeTypes.h"

class Platform : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> m_PlatformImage;
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<engine::Collider> m_Collider;

  bool IsTarget() const { return m_IsTarget; }
  engine::Vec3 StartPosition() const { return m_StartPosition; }

  void Initlialize(float i_XPosition, float i_YPosition);
  void SetImage(const Sprite& i_Image, bool i_IsTarget);
  void FallIfNotTarget();
  void ResetIfNotTarget();
  bool HasImage() const { return m_PlatformImage && m_PlatformImage->HasSprite(); }
  bool IsFalling() const { return m_Rigidbody && !m_Rigidbody->IsKinematic(); }

  void SetRefs() override;

 private:
  void clearImage();
  bool m_IsTarget = false;
  engine::Vec3 m_StartPosition{};
  engine::Quat m_StartRotation{};
};
