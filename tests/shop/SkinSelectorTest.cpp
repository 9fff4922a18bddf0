// Skin selectors in the running game: following the shop, previews, the preview's dance, and
// copies put away and worn again.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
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

// Checks that what is picked in the shop reaches both the player's character and a shop preview,
// and that skin copies can be used again. SetUp adds a preview holding every skin beside the
// character that the authored scene already has. The first tests act through the shop manager and
// compare the two; the later ones call the selectors directly and follow one copy as it is worn,
// put away and worn again. Look records a copy's state, so that before and after can be compared
// as a whole.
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
    // The node stays inactive until its skins are in place and SetRefs has run, because enabling
    // it is what makes the selector apply the stored selection.
    node->SetActive(false);
    preview = node->AddComponent<PreviewSelector>();
    preview->IsDanceOnSelect = true;
    // Clip 2 is left out on purpose of the range 1 to 3: a dance number of 2 would show that the
    // draw ignores this list.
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
  // Points into the manager's own list, so it is valid only while this game runs.
  const std::vector<ItemData>* items = nullptr;
  PreviewSelector* preview = nullptr;
};

TEST_F(SkinSelectors, ThePreviewShowsTheStoredSkinAtOnce) {
  // Nothing has been selected and no further frame has run since SetUp enabled the node, so
  // enabling alone must have applied the skin.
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
  // No frame runs between the selection and this check, so the trigger is still waiting to be used
  // up by the animator.
  EXPECT_TRUE(animator->GetTrigger("Dance"));
  const int dance = animator->GetInteger("DanceType");
  // The clip is drawn from the list, so either entry is right.
  EXPECT_TRUE(dance == 1 || dance == 3) << dance;

  shop->ResetSelection();
  // The character never left the stored skin, so its name from before the preview is also the one
  // to return to.
  EXPECT_EQ(preview->SelectedSkin()->Name(), before) << "the preview ends on the stored item";
}

TEST_F(SkinSelectors, SelectingAnItemDressesThePlayerAndReEnablingReappliesIt) {
  const ItemData& item = (*items)[4];
  // Unlocking also selects, so this one call must dress both the character and the preview.
  shop->UnlockItem(item);
  EXPECT_EQ(Player()->ActiveSkin()->Name(), item.Name);
  EXPECT_EQ(preview->SelectedSkin()->Name(), item.Name);
  preview->Node()->SetActive(false);
  shop->SelectItem((*items)[0], false);  // while the preview is away
  preview->Node()->SetActive(true);
  EXPECT_EQ(preview->SelectedSkin()->Name(), (*items)[0].Name) << "enabling re-applies the stored selection";
}

// What a copy shows and how it will move, as far as a fresh copy fixes it.
struct Look {
  std::string State;
  int Variant = 0;
  float Speed = 0;
  bool AnyTrigger = false, AnyInteger = false;
  float MuscleWeight = 0, PinWeight = 0;
  engine::PuppetMode Mode{};
  engine::PuppetState PuppetState{};
  bool BodyKinematic = false, UsesNumber = false, NumberShown = false;
  std::vector<std::string> Materials;
  std::vector<engine::Vec3> PartPositions;
  std::vector<bool> Active;

  // Triggers and integers are each folded into one flag, so a comparison tells that something was
  // left set but not which one.
  static Look Of(Skin& skin) {
    Look l;
    engine::Animator* a = skin.Animator();
    l.State = a->CurrentStateName();
    l.Variant = a->CurrentVariant();
    l.Speed = a->Speed();
    // Dressing a character sets its stand (trigger and a drawn variant); the rest starts unset.
    for (const char* t : {"IsRun", "IsStandPose", "IsDance", "Dance", "IsFinish", "Win"})
      l.AnyTrigger = l.AnyTrigger || a->GetTrigger(t);
    for (const char* i : {"StandPoseType", "RunType", "DanceType", "FinishType"})
      l.AnyInteger = l.AnyInteger || a->GetInteger(i) != 0;
    engine::Puppet* p = skin.PuppetMaster();
    l.MuscleWeight = p->MuscleWeight;
    l.PinWeight = p->PinWeight;
    l.Mode = p->Mode();
    l.PuppetState = p->State();
    l.BodyKinematic = skin.Body()->IsKinematic();
    l.UsesNumber = skin.IsUseNumber();
    l.NumberShown = skin.NumberText()->Node()->ActiveSelf();
    // The three lists grow together, one entry for each renderer, so two looks are compared
    // renderer by renderer. A renderer without a material adds an empty name.
    for (engine::MeshRenderer* r : skin.Node()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      l.Materials.push_back(r->SharedMaterial ? r->SharedMaterial->Name() : "");
      l.PartPositions.push_back(r->Node()->LocalPosition());
      // Either switch hides a part, the node's or the renderer's, so both count.
      l.Active.push_back(r->Node()->ActiveSelf() && r->Enabled());
    }
    return l;
  }
  // Compares every field, floats exactly, so a speed or weight that comes back only nearly right
  // fails. A field added to Look joins the comparison by itself, but Of must fill it.
  bool operator==(const Look&) const = default;
};

// Everything play and the shop's stage do to a worn copy.
void Wear(Skin& skin) {
  engine::Animator* a = skin.Animator();
  a->SetTrigger("IsRun");
  a->SetInteger("DanceType", 2);
  a->SetTrigger("Dance");
  // Lets the animator act on the triggers set so far. IsFinish is set after this, so it is still
  // pending when the copy is put away.
  a->Advance(0.5f);
  a->SetSpeed(1.7f);
  a->SetTrigger("IsFinish");
  engine::Puppet* p = skin.PuppetMaster();
  p->MuscleWeight = 0.1f;
  p->PinWeight = 0;
  p->SetState(engine::PuppetState::Dead);
  p->SetMode(engine::PuppetMode::Disabled);
  skin.Body()->SetKinematic(true);
  skin.m_IsUseNumber = false;
  auto renderers = skin.Node()->GetComponentsInChildren<engine::MeshRenderer>(true);
  // Each of these three changes shows in a different list of Look: a material, a hidden part and a
  // moved part.
  renderers.front()->SharedMaterial = skin.DeadMaterial();
  renderers.back()->SetEnabled(false);
  renderers[1]->Node()->SetLocalPosition({3, 3, 3});
}

TEST_F(SkinSelectors, ASkinWornAgainIsTheCopyPutAwayAsBuilt) {
  SkinSelector* selector = Player()->m_SkinSelector.Get();
  // Only a selector that makes its own copies has any to put away, so the rest of the test depends
  // on this.
  ASSERT_TRUE(selector && selector->m_IsInstantiate);
  const std::string a = (*items)[5].Name, b = (*items)[6].Name;
  selector->SelectSkinByName(a);
  Skin* first = selector->SelectedSkin();
  ASSERT_TRUE(first && first->Name() == a);
  const Look fresh = Look::Of(*first);
  Wear(*first);
  // If the wear left no mark on Look, the equality checked further down would prove nothing.
  ASSERT_NE(Look::Of(*first), fresh) << "the wear must show";

  selector->SelectSkinByName(b);
  EXPECT_FALSE(first->Node()->ActiveSelf()) << "put away, not shown";
  // Read after b is on, so that a copy built for b isn't counted against wearing a again.
  const long long created = engine::Object::CreatedCount();
  selector->SelectSkinByName(a);
  EXPECT_EQ(engine::Object::CreatedCount(), created) << "no copy is built for a skin worn before";
  ASSERT_EQ(selector->SelectedSkin(), first);
  EXPECT_TRUE(Look::Of(*first) == fresh);
  EXPECT_EQ(first->AssignedCharacter.Get(), Player());
  // The bone body is checked after a few frames of play, not straight after dressing.
  Frames(3);
  EXPECT_FALSE(first->PuppetMaster()->BoneBody(0)->IsKinematic()) << "the ragdoll is live again";
}

// The stage's copies are numberless and kinematic; a copy it put away dresses a character
// with its number and a live body.
TEST_F(SkinSelectors, ACopyPutAwayByOneSelectorDressesAnotherAsBuilt) {
  SkinSelector* player = Player()->m_SkinSelector.Get();
  ASSERT_NE(player, nullptr);
  const std::string a = (*items)[7].Name, b = (*items)[8].Name;
  engine::SceneNode* stageNode = m_Engine->GetScene().CreateNode("Stage");
  auto* stage = stageNode->AddComponent<PreviewSelector>();
  stage->m_IsInstantiate = true;
  stage->m_IsManualSelection = true;
  // Sharing the player's templates lets both selectors find the same skins by name.
  stage->m_SkinTemplates = player->m_SkinTemplates;
  stage->SelectSkinByName(a);
  Skin* staged = stage->SelectedSkin();
  // The copy has to differ from what a character needs, in its number and its body, or the checks
  // after the handover would pass without anything being restored.
  ASSERT_TRUE(staged && !staged->IsUseNumber() && staged->Body()->IsKinematic());
  // Choosing another skin is what puts the first copy away and frees it for the player's selector.
  stage->SelectSkinByName(b);

  const long long created = engine::Object::CreatedCount();
  player->SelectSkinByName(a);
  EXPECT_EQ(engine::Object::CreatedCount(), created);
  // It is the very copy the stage had, so copies put away are shared between selectors, and
  // neither may count on finding its own again.
  ASSERT_EQ(player->SelectedSkin(), staged);
  // The copy must leave the stage's node and sit at the origin of its new parent, or the character
  // would wear it out of place.
  EXPECT_EQ(staged->Node()->Parent(), player->Node());
  EXPECT_EQ(staged->Node()->LocalPosition(), engine::Vec3{});
  EXPECT_TRUE(staged->IsUseNumber());
  EXPECT_TRUE(staged->NumberText()->Node()->ActiveSelf());
  EXPECT_EQ(staged->NumberText()->Text.size(), 3u);
  EXPECT_FALSE(staged->Body()->IsKinematic());
  EXPECT_EQ(staged->PuppetMaster()->Mode(), engine::PuppetMode::Active);
}

}  // namespace
