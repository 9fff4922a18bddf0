// The cross-promotion window's layout on its own canvas above the menu screens, and the player
// for a downloaded promotional clip.
#pragma once
#include <cstdint>

namespace engine {
class Scene;
class SceneNode;
}  // namespace engine

namespace VantrelSDKSlim {
struct CrossPromoData;
}

namespace tilefall {

// "CrossPromoVid": the sliding panel ("CrossPromo Panel") at the left edge, clear of the middle
// of the screen where the start screen is tapped, with the clip ("Promo Video"), the tag line,
// "PromoPlayButton" and "PromoCloseButton"; and "VideoAdPlayer" beside it. Draws come from a
// source seeded with `seed`.
engine::SceneNode* BuildCrossPromo(engine::Scene& scene, const VantrelSDKSlim::CrossPromoData* data, uint64_t seed);

}  // namespace tilefall
