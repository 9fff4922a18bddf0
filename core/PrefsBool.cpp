/*
 * Keeps booleans as the integers 1 and 0; without a preference store, reads give the default and
 * writes are dropped.
 */
#include "core/PrefsBool.h"

#include "engine/prefs/PreferenceStore.h"

namespace VantrelSDKSlim {

bool PrefsBool::GetBool(std::string_view key, bool i_Default) {
  engine::PreferenceStore* p = engine::PreferenceStore::Current();
  // A missing key must give i_Default, which may be true, while GetInt's own 0 would read as
  // false.
  if (!p || !p->HasKey(key)) return i_Default;
  return p->GetInt(key, 0) == 1;
}

void PrefsBool::SetBool(std::string_view key, bool state) {
  if (engine::PreferenceStore* p = engine::PreferenceStore::Current()) p->SetInt(key, state ? 1 : 0);
}

}  // namespace VantrelSDKSlim
