// Tween shortcuts for scene nodes. Each runs on TweenManager::Current(), is tagged with the node
// as its target (so kill / complete by target find it and it stops once the node is destroyed),
// and returns an inert handle when there is no manager or the node is missing or dead.
#pragma once
#include "engine/scene/SceneNode.h"
#include "engine/tween/Tween.h"

namespace engine {

// World position.
TweenHandle TweenMove(SceneNode* node, Vec3 to, float duration);
TweenHandle TweenMoveLocal(SceneNode* node, Vec3 to, float duration);
// World y only; with SetRelative the node rises by y.
TweenHandle TweenMoveY(SceneNode* node, float y, float duration);
// To an Euler rotation the shortest way; world rotation unless local.
TweenHandle TweenRotate(SceneNode* node, Vec3 euler, float duration, bool local = false);
// End = start turned by the Euler delta about the node's own axes; drives the local rotation
// unless local is false. Turns past 180 degrees keep their direction.
TweenHandle TweenRotateAdd(SceneNode* node, Vec3 eulerDelta, float duration, bool local = true);
// Local scale.
TweenHandle TweenScale(SceneNode* node, Vec3 to, float duration);
TweenHandle TweenScale(SceneNode* node, float to, float duration);
// Punches the local scale about its start value and ends exactly there.
TweenHandle TweenPunchScale(SceneNode* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

}  // namespace engine
