/*
 * Records a play before calling the sink, so a sink that reads PlayCount sees its own play; None
 * is ignored.
 */
#include "engine/platform/Haptics.h"

namespace engine {
namespace {
int s_Count = 0;
HapticTypes s_Last = HapticTypes::None;
Haptics::Sink s_Sink;
}  // namespace

void Haptics::Play(HapticTypes pattern, bool, bool) {
  if (pattern == HapticTypes::None) return;
  ++s_Count;
  s_Last = pattern;
  if (s_Sink) s_Sink(pattern);
}
int Haptics::PlayCount() { return s_Count; }
HapticTypes Haptics::LastPattern() { return s_Last; }
// Leaves the sink in place.
void Haptics::Reset() {
  s_Count = 0;
  s_Last = HapticTypes::None;
}
void Haptics::SetSink(Sink sink) { s_Sink = std::move(sink); }

}  // namespace engine
