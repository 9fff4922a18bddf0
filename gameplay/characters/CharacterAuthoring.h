// Authored characters: the "Player" and "Bot" prefabs, which wear the skin prefabs of
// shop/skins; the death splash ("KillVFX"); and the water's drowning volume.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "gameplay/characters/Character.h"
#include "gameplay/themes/LevelThemesLook.h"
#include "shop/skins/SkinLooks.h"
#include "shop/skins/SkinSelector.h"

namespace tilefall {

// Registers the skin prefabs, "Player", "Bot" and "KillVFX"; returns the skin templates, for
// character prefabs authored elsewhere.
std::vector<VantrelSDKSlim::SkinTemplate> RegisterCharacterPrefabs(const SkinLooks& looks);

// What every character prefab carries beside its body component, which is already on `root`:
// the skin selector, the kick volumes, the blob shadow and the kick particles (and a bot's
// reaction to a kick).
void BuildCharacterParts(engine::Scene& s, engine::SceneNode* root, Character* character, bool bot,
                         const std::vector<VantrelSDKSlim::SkinTemplate>& skins, const FigureLook& figure);

// A character prefab of the given body class; `bot` lets the selector pick its skin.
template <class TCharacter>
engine::SceneNode* BuildCharacter(engine::Scene& s, engine::SceneNode* parent, const std::string& name, bool bot,
                                  const std::vector<VantrelSDKSlim::SkinTemplate>& skins, const FigureLook& figure) {
  engine::SceneNode* root = s.CreateNode(name, parent);
  // Before the selector, so the body hears the first skin selection.
  TCharacter* character = root->AddComponent<TCharacter>();
  BuildCharacterParts(s, root, character, bot, skins, figure);
  return root;
}

// The win's effects under the level's "Complete Particles" holder, which the level moves to
// the player's tile and plays at a win: confetti, sparkles, a flash and a spreading ring.
void BuildCompleteParticles(engine::Scene& s, engine::SceneNode* holder);

// The trigger volume under the water that drowns whatever character part enters it.
engine::SceneNode* BuildWaterVolume(engine::Scene& scene, engine::SceneNode* parent, const WaterLook& water);

}  // namespace tilefall
