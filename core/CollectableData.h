/*
 * Plain data that the HUD configuration section keeps in a map keyed by collectable type,
 * described through the reflection macros.
 */
#pragma once
#include <map>
#include <string>

#include "core/eCollectableType.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"

namespace VantrelSDKSlim::Collectable {

// One record per currency type.
struct CollectableData {
  // Declared to run from 0 to 1000000000, which fits a 32-bit int.
  int InitialValue = 0;
  std::string CollectableSprite;
  std::string ParticlesMaterial;
  engine::Vec3 ParticlesSize{1, 1, 1};
  eCollectableType Type = eCollectableType::Coin;
  TF_FIELDS(InitialValue, CollectableSprite, ParticlesMaterial, ParticlesSize, Type)
  TF_RANGES(TF_RANGE(InitialValue, 0, 1000000000), TF_RANGE(ParticlesSize, 0, 100))
};

}  // namespace VantrelSDKSlim::Collectable
