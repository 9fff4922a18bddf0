// Keyed table that data files can hold: a hash map that also carries parallel key and value
// lists, the form it takes in a file ({"keyData": [...], "valueData": [...]}).
// Rules:
//  - The map enumerates in insertion order (a removal closes the gap), so a table read from a
//    file walks its pairs in file order.
//  - After a read the map is rebuilt from the lists: a key listed twice keeps its last value.
//    Before a write the lists are rebuilt from the map, so a file holds each key once.
//  - The two lists must have the same length in a file; a mismatch is a read error.
//  - Keys must not be changed through iteration; change values freely.
//  - A range a record declares for a table of numbers (or vectors, colours) applies to each of
//    its values.
// Concrete tables are named subclasses with no members of their own.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/JsonCodec.h"

template <class TKey, class TValue, class THash = std::hash<TKey>>
class SerializedDictionary {
 public:
  using key_type = TKey;
  using mapped_type = TValue;
  using Pair = std::pair<TKey, TValue>;
  using iterator = typename std::vector<Pair>::iterator;
  using const_iterator = typename std::vector<Pair>::const_iterator;

  std::vector<TKey> keyData;
  std::vector<TValue> valueData;

  // --- map interface ---
  std::size_t Count() const { return m_Pairs.size(); }
  bool Empty() const { return m_Pairs.empty(); }
  bool ContainsKey(const TKey& key) const { return m_Index.find(key) != m_Index.end(); }

  // Adds a new pair; false (and no change) when the key is already there.
  bool Add(const TKey& key, TValue value) {
    if (ContainsKey(key)) return false;
    append(key, std::move(value));
    return true;
  }
  // Adds or replaces.
  void Set(const TKey& key, TValue value) {
    if (TValue* v = Find(key))
      *v = std::move(value);
    else
      append(key, std::move(value));
  }
  // The value of `key`, added with its default when missing.
  TValue& operator[](const TKey& key) {
    if (TValue* v = Find(key)) return *v;
    append(key, TValue{});
    return m_Pairs.back().second;
  }

  TValue* Find(const TKey& key) {
    auto it = m_Index.find(key);
    return it == m_Index.end() ? nullptr : &m_Pairs[it->second].second;
  }
  const TValue* Find(const TKey& key) const {
    auto it = m_Index.find(key);
    return it == m_Index.end() ? nullptr : &m_Pairs[it->second].second;
  }
  bool TryGetValue(const TKey& key, TValue& out) const {
    const TValue* v = Find(key);
    if (v) out = *v;
    return v != nullptr;
  }

  bool Remove(const TKey& key) {
    auto it = m_Index.find(key);
    if (it == m_Index.end()) return false;
    m_Pairs.erase(m_Pairs.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindex();
    return true;
  }
  // Removes every pair for which pred(key, value) holds; returns how many.
  template <class Pred>
  std::size_t RemoveIf(Pred pred) {
    std::size_t before = m_Pairs.size();
    std::erase_if(m_Pairs, [&](const Pair& p) { return pred(p.first, p.second); });
    if (m_Pairs.size() != before) reindex();
    return before - m_Pairs.size();
  }
  void Clear() {
    m_Pairs.clear();
    m_Index.clear();
  }

  iterator begin() { return m_Pairs.begin(); }
  iterator end() { return m_Pairs.end(); }
  const_iterator begin() const { return m_Pairs.begin(); }
  const_iterator end() const { return m_Pairs.end(); }

  // --- storage hooks ---
  void OnAfterDeserialize() {
    Clear();
    for (std::size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) Set(keyData[i], valueData[i]);
  }
  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    for (const Pair& p : m_Pairs) {
      keyData.push_back(p.first);
      valueData.push_back(p.second);
    }
  }

  // Same pairs in the same order.
  bool operator==(const SerializedDictionary& o) const { return m_Pairs == o.m_Pairs; }

 private:
  void append(const TKey& key, TValue value) {
    m_Index.emplace(key, m_Pairs.size());
    m_Pairs.emplace_back(key, std::move(value));
  }
  void reindex() {
    m_Index.clear();
    for (std::size_t i = 0; i < m_Pairs.size(); ++i) m_Index.emplace(m_Pairs[i].first, i);
  }

  std::vector<Pair> m_Pairs;
  std::unordered_map<TKey, std::size_t, THash> m_Index;
};

namespace serialized_dictionary_detail {
template <class K, class V, class H>
void BaseOf(const SerializedDictionary<K, V, H>&);
}  // namespace serialized_dictionary_detail

// SerializedDictionary and every named table derived from it.
template <class T>
concept SerializedDictionaryType = requires(const T& t) {
  serialized_dictionary_detail::BaseOf(t);
};

template <class K, class V, class H>
  requires(engine::detail::Rangeable<V>())
bool CheckFieldRange(const engine::JsonReader& r, const SerializedDictionary<K, V, H>& table,
                     const engine::FieldRange& range) {
  const engine::JsonValue& v = r.Value();
  const engine::JsonValue* values = v.is_object() ? engine::detail::FindMember(v, "valueData") : nullptr;
  return engine::detail::CheckRange(values ? r.Field("valueData", *values) : r, table.valueData, range);
}

namespace engine {

template <SerializedDictionaryType T>
struct JsonCodec<T> {
  static bool Read(const JsonReader& r, T& out) {
    const JsonValue& v = r.Value();
    if (!v.is_object()) return r.Expected("an object with keyData and valueData");
    T table;
    for (auto it = v.begin(); it != v.end(); ++it) {
      JsonReader child = r.Field(it.key(), it.value());
      if (it.key() == "keyData") {
        if (!child.Read(table.keyData)) return false;
      } else if (it.key() == "valueData") {
        if (!child.Read(table.valueData)) return false;
      } else if (!r.Options().AllowUnknownFields) {
        return child.Fail("unknown field (a keyed table has only keyData and valueData)");
      }
    }
    if (table.keyData.size() != table.valueData.size())
      return r.Fail("keyData has " + std::to_string(table.keyData.size()) + " entries but valueData has " +
                    std::to_string(table.valueData.size()));
    table.OnAfterDeserialize();
    out = std::move(table);
    return true;
  }
  static void Write(JsonValue& out, const T& v) {
    T copy = v;
    copy.OnBeforeSerialize();
    out = JsonValue::object();
    WriteJsonValue(out["keyData"], copy.keyData);
    WriteJsonValue(out["valueData"], copy.valueData);
  }
};

}  // namespace engine
