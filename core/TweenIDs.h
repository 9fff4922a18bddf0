// Tween ids the game reset spares.
#pragma once
#include <vector>

class TweenIDsBase {
 public:
  static constexpr int RateUsRays = -100;
  static constexpr int NoKillOnReset = -90;
  static constexpr int Default = -80;
  static const std::vector<int>& IdsBase() {
    static const std::vector<int> ids{RateUsRays, NoKillOnReset};
    return ids;
  }
};

class TweenIDs : public TweenIDsBase {
 public:
  static constexpr int Example = 1;
  static const std::vector<int>& Ids() {
    static const std::vector<int> ids{Example};
    return ids;
  }
  // IdsBase followed by Ids, built on first use.
  static const std::vector<int>& IdsToExcludeFromGameReset() {
    static const std::vector<int> all = [] {
      std::vector<int> v = IdsBase();
      v.insert(v.end(), Ids().begin(), Ids().end());
      return v;
    }();
    return all;
  }
};
