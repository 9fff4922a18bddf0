// Conversions between engine value types and Bullet's (internal to engine/physics).
#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/base/Math.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
// Copies the parts unchanged, w last, without normalizing; a caller using this directly must pass
// a unit rotation.
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Normalizes so that rounding drift from the simulation does not build up in engine rotations.
inline Quat FromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.Normalized(); }
inline btTransform MakeTransform(Vec3 position, Quat rotation) {
  return btTransform(ToBt(rotation.Normalized()), ToBt(position));
}

}  // namespace engine::physics_detail
