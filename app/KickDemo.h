// Development demo of a kick: a bot from the pool stands on the grid and a demo runner
// charges into it at full kick value, through the same kick volumes as in play. Started by the
// key K or `--at FRAME:KickDemo` in a development build; a game reset removes the runner.
#pragma once
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "gameplay/characters/Character.h"
#include "shop/skins/SkinLooks.h"
#include "shop/skins/SkinSelector.h"

namespace tilefall {

// A character that chases another and kicks it on contact, then stops.
class DemoRunner : public Character {
 public:
  float Speed = 4.5f;
  float DemoKickValue = 0.8f;
  void Chase(Character* target);
  void FixedUpdate() override;

 private:
  engine::Ref<Character> m_Chased;
};

// Registers the "Demo Runner" character prefab, wearing the same skins as the bots.
void RegisterDemoRunnerPrefab(const std::vector<VantrelSDKSlim::SkinTemplate>& skins, const FigureLook& figure);

class KickDemo : public engine::Component {
 public:
  // Spawns the pair; false when there is no game, no grid or no characters to lend.
  static bool Begin();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static inline engine::Ref<KickDemo> s_Instance;
  bool begin();
  void onGameReset();

  engine::Ref<Character> m_Victim;
  engine::Ref<DemoRunner> m_Runner;
  float m_Wait = 0;
};

}  // namespace tilefall
