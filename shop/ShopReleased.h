// The identifiers of every catalogue item that has been released, each with the shop picture it
// was released with. Players' unlocks and watched videos are stored under an item's identifier
// (type, name and index), so once released an identifier must stay in the catalogue and keep
// naming the same item: renaming or moving an item would take it from its owners, and whatever
// took over the old name and index would inherit their progress. The list only grows.
// An identifier is bound to its item's ShopSprite: the picture that shows the player which item
// they own; a different picture under a released identifier is another item.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflect.h"
#include "shop/ShopsData.h"

namespace VantrelSDKSlim::Shop {

struct ReleasedItem {
  std::string Identifier;
  std::string ShopSprite;
  TF_FIELDS(Identifier, ShopSprite)
  bool operator==(const ReleasedItem&) const = default;
};

struct ShopReleased {
  static constexpr std::string_view kAssetFile = "ShopReleased.json";

  std::vector<ReleasedItem> Items;  // in order of release
  TF_FIELDS(Items)

  // A fault of the list itself (an empty or repeated identifier), at a JSON path of the list.
  struct ListFault {
    std::string Path;
    std::string Message;
  };
  std::optional<ListFault> Validate() const;

  // The first released identifier that `shops` breaks. The item now holding it, as positions in
  // the shop table and the shop's item list, is set when it names another item; when the
  // identifier is gone, only the shop of its type, if the catalogue has one.
  struct Broken {
    size_t Released = 0;  // position in Items
    std::optional<size_t> Shop;
    std::optional<size_t> Item;
    std::string Message;
  };
  std::optional<Broken> FindBroken(const ShopsData& shops) const;

  // Appends every identifier of `shops` not yet in the list, in catalogue order, and returns them.
  std::vector<std::string> AddNew(const ShopsData& shops);
};

}  // namespace VantrelSDKSlim::Shop
