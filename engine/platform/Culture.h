// Culture: the separators that number formatting and parsing use.
// Until SetCurrent is called the current culture follows the process's LC_NUMERIC locale
// (so a device whose locale writes "1,5" formats that way); after SetCurrent("en-US") the
// result is the same on every device. Formatting never reads the C locale otherwise.
#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

// ASCII letters compared without case (culture and number names).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

class Culture {
 public:
  std::string_view Name() const { return {m_Name, m_NameLength}; }
  std::string_view DecimalSeparator() const { return {m_Decimal, m_DecimalLength}; }
  std::string_view GroupSeparator() const { return {m_Group, m_GroupLength}; }

  // Known names (case-insensitive): "en-US", "invariant" (also ""), "de-DE".
  // Returns false and changes nothing for any other name.
  static bool SetCurrent(std::string_view name);
  static const Culture& Current();
  // Back to following the process locale.
  static void FollowProcessLocale();
  static const Culture* Find(std::string_view name);
  static const Culture& Invariant();

  // Name "process": separators as the C library's LC_NUMERIC gives them right now.
  static Culture FromProcessLocale();

 private:
  Culture() = default;
  Culture(std::string_view name, std::string_view decimal, std::string_view group);
  static void Copy(std::string_view from, char* to, std::size_t capacity, std::size_t& length);

  char m_Name[16] = {};
  char m_Decimal[8] = {};
  char m_Group[8] = {};
  std::size_t m_NameLength = 0, m_DecimalLength = 0, m_GroupLength = 0;
};

}  // namespace engine
