// Every number the data files hold has a declared range: a field added without one fails here,
// named by its record and field.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/BalanceTargets.h"
#include "app/SceneSettings.h"
#include "core/GameSettings.h"
#include "core/SerializedDictionary.h"
#include "core/pools/PoolsConfig.h"
#include "engine/assets/JsonCodec.h"
#include "engine/base/TypeName.h"
#include "game/GameConfig.h"
#include "gameplay/themes/LevelThemesLook.h"
#include "shop/ShopReleased.h"
#include "sdk/mediation/MediationSettings.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "shop/skins/SkinLooks.h"

namespace {

// Walks the fields of a record type at compile time and run time together, collecting the name of
// each number that has no declared range. These traits let RangeAudit::Inside recognise containers
// and step through to the type they hold, and Record and Inside call each other until no new
// record turns up. One test proves the walk on small made-up records, the other runs it over the
// game's real ones.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

class RangeAudit {
 public:
  template <class T>
  void Record() {
    // Marked as seen before its fields are walked, so a record that holds a list of its own type
    // ends the recursion, and one reached by two routes is reported once.
    if (!m_Seen.insert(std::string(engine::ShortTypeName<T>())).second) return;
    T record;
    engine::ForEachField(record, [&](std::string_view name, auto& field) {
      using F = std::remove_cvref_t<decltype(field)>;
      // The range is looked up on the record that owns the field, not on the field's type, so the
      // same type needs its own range in each record that uses it.
      if constexpr (engine::detail::Rangeable<F>())
        if (!engine::FindRange<T>(name))
          Missing.push_back(std::string(engine::ShortTypeName<T>()) + "." + std::string(name));
      // Runs for fields with a range too: having one says nothing about the records nested inside.
      Inside<F>();
      return true;
    });
  }

  std::vector<std::string> Missing;

 private:
  // The records a field's type holds.
  template <class F>
  void Inside() {
    // Peels one layer per call, so a vector of optionals takes two steps to reach its record.
    // Plain values match no branch and end the walk, and map keys are not visited.
    if constexpr (engine::Reflected<F>) Record<F>();
    else if constexpr (SerializedDictionaryType<F>) Inside<typename F::mapped_type>();
    else if constexpr (IsMap<F>::value) Inside<typename F::mapped_type>();
    else if constexpr (IsVector<F>::value || IsArray<F>::value || IsOptional<F>::value)
      Inside<typename F::value_type>();
  }

  std::set<std::string> m_Seen;
};

// The audit itself: numbers of every kind, nested records, lists and tables of them.
struct AuditedLeaf {
  int Count = 0;
  std::string Name;
  bool On = false;
  TF_FIELDS(Count, Name, On)
};
// A named class derived from the dictionary: IsMap matches std::map itself and not classes derived
// from it, so Inside needs its separate dictionary branch.
class AuditedTable : public SerializedDictionary<std::string, AuditedLeaf> {};
struct AuditedRoot {
  float Speed = 0;
  engine::Vec3 Offset{};
  std::vector<float> Steps;
  RangeCurve Curve;
  engine::Color Tint{};
  std::vector<AuditedLeaf> Leaves;
  AuditedTable Table;
  TF_FIELDS(Speed, Offset, Steps, Curve, Tint, Leaves, Table)
  TF_RANGES(TF_RANGE(Tint, 0, 1))
};

TEST(DataRangesTest, TheAuditNamesEveryNumberWithoutARange) {
  RangeAudit audit;
  audit.Record<AuditedRoot>();
  // Names come in field order. Tint is absent because it has a range, Name and On because they are
  // not numbers, and AuditedLeaf.Count appears once although both Leaves and Table lead to it.
  EXPECT_EQ(audit.Missing, (std::vector<std::string>{"AuditedRoot.Speed", "AuditedRoot.Offset", "AuditedRoot.Steps",
                                                     "AuditedRoot.Curve", "AuditedLeaf.Count"}));
}

// Only the records listed here, and those reached through their fields, are audited, so the top
// record of a new data file has to be added by hand. One audit serves them all, so a shared record
// is listed once.
TEST(DataRangesTest, EveryNumberInEveryDataFileDeclaresItsRange) {
  RangeAudit audit;
  audit.Record<VantrelSDKSlim::GameConfig>();  // with the shop section of Shop.json
  audit.Record<VantrelSDKSlim::GameSettings>();
  audit.Record<tilefall::SceneSettings>();
  audit.Record<tilefall::PhysicsConfig>();
  audit.Record<VantrelSDKSlim::PoolsConfig>();
  audit.Record<tilefall::LevelThemesLook>();
  audit.Record<tilefall::SkinLooks>();
  audit.Record<tilefall::BalanceTargets>();
  audit.Record<VantrelSDKSlim::Shop::ShopReleased>();
  audit.Record<sdk::RemoteConfigSettings>();
  audit.Record<sdk::mediation::MediationSettings>();
  std::string list;
  for (const std::string& m : audit.Missing) list += "\n  " + m;
  EXPECT_TRUE(audit.Missing.empty()) << "fields without TF_RANGES:" << list;
}

}  // namespace
