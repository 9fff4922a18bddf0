// Skin selectors in the running game: following the shop, previews, the preview's dance.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Character.h"
#include "gameplay/level/LevelManager.h"
#include "shop/ShopManager.h"
#include "shop/skins/PreviewSelector.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;
using namespace VantrelSDKSlim::Shop;

namespace {

class SkinSelectors : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    shop = ShopManager::Instance();
    ASSERT_NE(shop, nullptr);
    items = &shop->GetItems(eItemType::Skin);
    ASSERT_GE(items->size(), 3u);
    // A shop preview: every skin as an inactive child, dancing on each selection.
    engine::Scene& scene = m_Engine->GetScene();
    engine::SceneNode* node = scene.CreateNode("Preview");
    node->SetActive(false);
    preview = node->AddComponent<PreviewSelector>();
    preview->IsDanceOnSelect = true;
    preview->m_DanceClips = {1, 3};
    for (const ItemData& item : *items) {
      const engine::Prefab* prefab = engine::PrefabRegistry::Find("Skin/" + item.Name);
      ASSERT_NE(prefab, nullptr) << item.Name;
      scene.Instantiate(*prefab, node);
    }
    preview->SetRefs();
    node->SetActive(true);
  }
  Character* Player() { return LevelManager::Instance()->Player(); }

  ShopManager* shop = nullptr;
  const std::vector<ItemData>* items = nullptr;
  PreviewSelector* preview = nullptr;
};

TEST_F(SkinSelectors, ThePreviewShowsTheStoredSkinAtOnce) {
  ASSERT_NE(preview->SelectedSkin(), nullptr);
  EXPECT_EQ(preview->SelectedSkin()->Name(), shop->GetSelectedItem(eItemType::Skin).Name);
  int shown = 0;
  for (const auto& skin : preview->m_Skins) shown += skin->Node()->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1) << "exactly one skin is shown";
}

TEST_F(SkinSelectors, APreviewOfALockedItemReachesThePreviewOnlyAndDances) {
  const ItemData& locked = (*items)[2];
  ASSERT_FALSE(locked.IsUnlocked());
  const std::string before = Player()->ActiveSkin()->Name();
  shop->SelectItem(locked, true);
  EXPECT_EQ(preview->SelectedSkin()->Name(), locked.Name);
  EXPECT_EQ(Player()->ActiveSkin()->Name(), before) << "the character keeps its skin";
  engine::Animator* animator = preview->SelectedSkin()->Animator();
  EXPECT_TRUE(animator->GetTrigger("Dance"));
  const int dance = animator->GetInteger("DanceType");
  EXPECT_TRUE(dance == 1 || dance == 3) << dance;

  shop->ResetSelection();
  EXPECT_EQ(preview->SelectedSkin()->Name(), before) << "the preview ends on the stored item";
}

TEST_F(SkinSelectors, SelectingAnItemDressesThePlayerAndReEnablingReappliesIt) {
  const ItemData& item = (*items)[4];
  shop->UnlockItem(item);
  EXPECT_EQ(Player()->ActiveSkin()->Name(), item.Name);
  EXPECT_EQ(preview->SelectedSkin()->Name(), item.Name);
  preview->Node()->SetActive(false);
  shop->SelectItem((*items)[0], false);  // while the preview is away
  preview->Node()->SetActive(true);
  EXPECT_EQ(preview->SelectedSkin()->Name(), (*items)[0].Name) << "enabling re-applies the stored selection";
}

}  // namespace
