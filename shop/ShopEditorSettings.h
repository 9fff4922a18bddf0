// Colours of the catalogue's authoring view, by rarity and by unlock method.
#pragma once
#include "core/SerializedDictionary.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "shop/ShopTypes.h"

namespace VantrelSDKSlim::Shop {

// Both tables take their look-up from SerializedDictionary; its Find gives a pointer, tested for
// null by the colour look-ups in ItemData.
class ItemRarityColorDictionary : public SerializedDictionary<eItemRarity, engine::Color> {};
class UnlockMethodColorDictionary : public SerializedDictionary<eItemUnlockMethod, engine::Color> {};

// A table may be partial: ItemData answers white for a key that has no entry.
struct ShopEditorSettings {
  ItemRarityColorDictionary m_ItemRarityColorsEditor;
  UnlockMethodColorDictionary m_UnlockMethodColorsEditor;
  TF_FIELDS(m_ItemRarityColorsEditor, m_UnlockMethodColorsEditor)
  TF_RANGES(TF_RANGE(m_ItemRarityColorsEditor, 0, 1), TF_RANGE(m_UnlockMethodColorsEditor, 0, 1))
};

}  // namespace VantrelSDKSlim::Shop
