/*
 * Supplies number separators from a fixed culture or from the C library's locale. SetCurrent
 * stores a pointer to one of the static objects behind Find; Current returns that object, or
 * refills a per-thread one from localeconv while the pointer is null. A Culture holds its own
 * copies of the texts, so it does not depend on the buffers localeconv returns.
 */
#include "engine/platform/Culture.h"

#include <atomic>
#include <clocale>

namespace engine {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded; other bytes must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

namespace {


// Null means follow the process locale; otherwise it points at a function-local static, so nobody
// has to free it.
std::atomic<const Culture*> s_Explicit{nullptr};

}  // namespace

Culture::Culture(std::string_view name, std::string_view decimal, std::string_view group) {
  Copy(name, m_Name, sizeof m_Name, m_NameLength);
  Copy(decimal, m_Decimal, sizeof m_Decimal, m_DecimalLength);
  Copy(group, m_Group, sizeof m_Group, m_GroupLength);
}

void Culture::Copy(std::string_view from, char* to, std::size_t capacity, std::size_t& length) {
  // Longer text is cut to capacity - 1 bytes to leave room for the ending zero, so a separator
  // holds at most 7.
  length = from.size() < capacity ? from.size() : capacity - 1;
  for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
  to[length] = 0;
}

const Culture& Culture::Invariant() {
  static const Culture s_Invariant("invariant", ".", ",");
  return s_Invariant;
}

const Culture* Culture::Find(std::string_view name) {
  static const Culture s_EnUs("en-US", ".", ",");
  static const Culture s_DeDe("de-DE", ",", ".");
  if (EqualsIgnoreCase(name, "en-US")) return &s_EnUs;
  if (EqualsIgnoreCase(name, "de-DE")) return &s_DeDe;
  if (name.empty() || EqualsIgnoreCase(name, "invariant")) return &Invariant();
  return nullptr;
}

bool Culture::SetCurrent(std::string_view name) {
  const Culture* c = Find(name);
  if (c == nullptr) return false;
  s_Explicit.store(c);
  return true;
}

void Culture::FollowProcessLocale() { s_Explicit.store(nullptr); }

Culture Culture::FromProcessLocale() {
  const std::lconv* lc = std::localeconv();
  std::string_view decimal = lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
  std::string_view group = lc && lc->thousands_sep && *lc->thousands_sep ? lc->thousands_sep : "";
  // The C locale has no group separator; a "#,##0" pattern still needs one.
  if (group.empty()) group = decimal == "," ? "." : ",";
  return Culture("process", decimal, group);
}

const Culture& Culture::Current() {
  if (const Culture* c = s_Explicit.load()) return *c;
  // Per thread, so refreshing it never races with a reader on another thread.
  thread_local Culture t_Process;
  // This overwrites the object that earlier calls on this thread returned, so a kept reference
  // changes with it.
  t_Process = FromProcessLocale();
  return t_Process;
}

}  // namespace engine
