/*
 * Draws one entry at random from a clip list, or 0 when empty.
 */
#include "gameplay/GamePlayVariablesEditor.h"

#include "engine/platform/Random.h"

int GamePlayVariablesEditor::AnimationsData::pick(const std::vector<int>& clips) {
  if (clips.empty()) return 0;
  return clips[engine::Random::Global().Below(static_cast<uint32_t>(clips.size()))];
}
