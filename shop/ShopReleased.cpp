/*
 * Compares the list of released items with the current catalogue, because player state is stored
 * under identifiers and would be lost or handed to another item if one changed. Validate checks
 * the list by itself, FindBroken checks it against the catalogue, and both stop at the first
 * fault. AddNew appends what is not yet listed and leaves existing entries untouched.
 */
#include "shop/ShopReleased.h"

#include <map>
#include <set>
#include <utility>

namespace VantrelSDKSlim::Shop {
namespace {

// Positions in catalogue order, plus a pointer into the catalogue that holds only while its item
// lists stay unchanged.
struct Holder {
  size_t shop = 0;
  size_t item = 0;
  const ItemData* data = nullptr;
};

// Every identifier of the catalogue; the first item wins where two share one (a fault the
// catalogue's own check reports).
std::map<std::string, Holder, std::less<>> Identifiers(const ShopsData& shops) {
  std::map<std::string, Holder, std::less<>> out;
  size_t s = 0;
  for (const auto& [type, shop] : shops.ShopData) {
    for (size_t i = 0; i < shop.Items().size(); ++i)
      out.try_emplace(shop.Items()[i].Identifier(), Holder{s, i, &shop.Items()[i]});
    ++s;
  }
  return out;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::optional<ShopReleased::ListFault> ShopReleased::Validate() const {
  // The keys are views of the strings in Items, which this method does not modify.
  std::map<std::string_view, size_t> seen;
  for (size_t k = 0; k < Items.size(); ++k) {
    const std::string path = "$.Items[" + std::to_string(k) + "].Identifier";
    const std::string& id = Items[k].Identifier;
    if (id.empty()) return ListFault{path, "must not be empty"};
    auto [it, added] = seen.emplace(id, k);
    // With one identifier at 1 and 4, the path names entry 4 and the message entry 1.
    if (!added) return ListFault{path, id + " is also $.Items[" + std::to_string(it->second) + "]"};
  }
  return std::nullopt;
}

std::optional<ShopReleased::Broken> ShopReleased::FindBroken(const ShopsData& shops) const {
  const auto held = Identifiers(shops);
  for (size_t k = 0; k < Items.size(); ++k) {
    const ReleasedItem& released = Items[k];
    auto it = held.find(released.Identifier);
    if (it == held.end()) {
      Broken b;
      b.Released = k;
      size_t s = 0;
      for (const auto& entry : shops.ShopData) {
        // The identifier is gone, so its shop is found by prefix, such as "Shop_Skin_". The
        // closing underscore stops a type from matching a longer type name that begins with it.
        // Without a match, Shop keeps its initial value.
        if (released.Identifier.starts_with("Shop_" + engine::EnumToString(entry.first) + "_")) b.Shop = s;
        ++s;
      }
      b.Message = "released identifier " + released.Identifier +
                  " is no longer in the catalogue; its owners would lose it (a released item keeps its name and place)";
      return b;
    }
    const Holder& h = it->second;
    // The identifier survives but the sprite differs, which is taken as a sign that another item
    // now holds the name and place.
    if (h.data->ShopSprite != released.ShopSprite) {
      Broken b;
      b.Released = k;
      b.Shop = h.shop;
      b.Item = h.item;
      b.Message = "released identifier " + released.Identifier + " now names another item (ShopSprite " +
                  Quoted(h.data->ShopSprite) + ", released as " + Quoted(released.ShopSprite) +
                  "); its owners' progress would pass to it";
      return b;
    }
  }
  return std::nullopt;
}

std::vector<std::string> ShopReleased::AddNew(const ShopsData& shops) {
  std::set<std::string, std::less<>> known;
  for (const ReleasedItem& r : Items) known.insert(r.Identifier);
  std::vector<std::string> added;
  for (const auto& entry : shops.ShopData)
    for (const ItemData& item : entry.second.Items()) {
      std::string id = item.Identifier();
      // Inserting while testing also lists an identifier shared by two catalogue items only once.
      if (!known.insert(id).second) continue;
      // The list takes its copy first, because the next line moves the string away.
      Items.push_back({id, item.ShopSprite});
      added.push_back(std::move(id));
    }
  return added;
}

}  // namespace VantrelSDKSlim::Shop
