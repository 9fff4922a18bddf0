/*
 * Walks the game config first and the skin table second and stops at the first fault, so data with
 * several shows them one call at a time. The two halves share no data, and each is skipped when
 * the store's Find gives null for its file. Skin props are matched against the humanoid skeleton's
 * bones, so a change of bone names there can make skins fail here.
 */
#include "app/CharacterChecks.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/DataChecks.h"
#include "game/GameConfig.h"
#include "engine/anim/Skeleton.h"
#include "shop/skins/SkinLooks.h"

namespace tilefall {
std::optional<engine::AssetError> CheckCharacterData(engine::AssetStore& store) {
  using VantrelSDKSlim::GameConfig;
  const std::string_view gc = GameConfig::kAssetFile;
  if (const GameConfig* cfg = store.Find<GameConfig>(gc)) {
    const GamePlayVariablesEditor& gp = cfg->GamePlay;
    const GamePlayVariablesEditor::AnimationsData& a = gp.Animations;
    struct List {
      const char* name;
      const std::vector<int>* clips;
    } lists[] = {{"PoseAnimationClips", &a.PoseAnimationClips},
                 {"StandAnimationClips", &a.StandAnimationClips},
                 {"RunAnimationClips", &a.RunAnimationClips},
                 {"DanceAnimationClips", &a.DanceAnimationClips},
                 {"FinishLevelAnimationClips", &a.FinishLevelAnimationClips},
                 {"ActiveKickAnimationClips", &a.ActiveKickAnimationClips}};
    for (const List& l : lists) {
      const std::string path = std::string("$.GamePlay.Animations.") + l.name;
      if (l.clips->empty()) return Fault(store, gc, path, "every animation list needs at least one variant");
      // A third entry of -1 in RunAnimationClips is reported at
      // $.GamePlay.Animations.RunAnimationClips[2].
      for (size_t i = 0; i < l.clips->size(); ++i)
        if ((*l.clips)[i] < 0)
          return Fault(store, gc, path + "[" + std::to_string(i) + "]", "an animation variant is 0 or more");
    }
    // Written as a negated comparison so that a NaN at either end fails too; equal ends are
    // refused as well.
    if (!(gp.KickThreshold.y > gp.KickThreshold.x))
      return Fault(store, gc, "$.GamePlay.KickThreshold", "the kick threshold's max must be above its min");
    const std::pair<const char*, engine::Vec2> durations[] = {{"KickGetUpDuration", gp.KickGetUpDuration},
                                                              {"MuscleRecoverSpeed", gp.MuscleRecoverSpeed},
                                                              {"JumpHeightOnRecover", gp.JumpHeightOnRecover}};
    // Zero passes in either component. NaN and positive infinity are not below 0, so they are left
    // to isfinite.
    for (const auto& [name, v] : durations)
      if (v.x < 0 || v.y < 0 || !std::isfinite(v.x) || !std::isfinite(v.y))
        return Fault(store, gc, std::string("$.GamePlay.") + name, "must not be negative");
  }

  if (const SkinLooks* skins = store.Find<SkinLooks>(SkinLooks::kAssetFile)) {
    const engine::Skeleton skeleton = engine::Skeleton::Humanoid();
    if (skins->Skins.empty()) return Fault(store, SkinLooks::kAssetFile, "$.Skins", "at least one skin is needed");
    const FigureLook& f = skins->Figure;
    const std::pair<const char*, float> sizes[] = {{"Height", f.Height},       {"BodyRadius", f.BodyRadius},
                                                   {"BodyHeight", f.BodyHeight}, {"BodyMass", f.BodyMass},
                                                   {"KickReach", f.KickReach}};
    // NaN fails v > 0 but infinity passes it, so it takes both tests to leave finite positive
    // sizes.
    for (const auto& [name, v] : sizes)
      if (!(v > 0) || !std::isfinite(v))
        return Fault(store, SkinLooks::kAssetFile, std::string("$.Figure.") + name, "must be above 0");
    // Unlike the sizes above, this height may be zero or negative.
    if (!std::isfinite(f.KickReachHeight))
      return Fault(store, SkinLooks::kAssetFile, "$.Figure.KickReachHeight", "must be a finite height");
    for (size_t i = 0; i < skins->Skins.size(); ++i) {
      const SkinLook& s = skins->Skins[i];
      const std::string at = "$.Skins[" + std::to_string(i) + "]";
      if (s.Name.empty()) return Fault(store, SkinLooks::kAssetFile, at + ".Name", "a skin needs a name");
      // Comparing with earlier skins makes the fault point at the later of two equals: the same
      // name at 0 and 2 is reported at $.Skins[2].Name.
      for (size_t k = 0; k < i; ++k)
        if (skins->Skins[k].Name == s.Name)
          return Fault(store, SkinLooks::kAssetFile, at + ".Name", "skin \"" + s.Name + "\" is listed twice");
      if (s.Pattern < 0 || s.Pattern > 4)
        return Fault(store, SkinLooks::kAssetFile, at + ".Pattern", "a pattern is 0 (none) to 4");
      // Find gives a negative index for a bone the skeleton does not have.
      for (size_t p = 0; p < s.Props.size(); ++p)
        if (skeleton.Find(s.Props[p].Bone) < 0)
          return Fault(store, SkinLooks::kAssetFile, at + ".Props[" + std::to_string(p) + "].Bone",
                       "no bone named \"" + s.Props[p].Bone + "\"");
    }
  }
  return std::nullopt;
}

}  // namespace tilefall
