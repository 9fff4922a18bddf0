// The scene's coin coordinator: the default counter of each collectable type, the universal
// sender, and the fly layer icons cross the screen in.
// Rules:
//  - SetRefs looks beside its node (the parent's subtree, or every root when it has none): the
//    HUD canvas (named kHudCanvasName), the universal sender under it ("Collectable Sender"),
//    the counters (the first active one per type in hierarchy order; inactive ones too under
//    the override parent), and the fly layer (kFlyLayerName), a canvas drawn above the menus so
//    flying icons never pass beneath a screen. Without a fly layer icons fly under their target.
//  - A type without a counter, or no sender, credits a send at once.
#pragma once
#include <map>
#include <vector>
#include <string_view>

#include "core/CollectableAnimationData.h"
#include "core/Singleton.h"
#include "core/eCollectableType.h"
#include "core/pools/ePoolType.h"
#include "engine/base/Math.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim::Collectable {

class CollectableUpdater;
class UniversalCollectableSender;

class CollectableManager : public Singleton<CollectableManager> {
 public:
  static constexpr std::string_view kHudCanvasName = "HUD";
  static constexpr std::string_view kFlyLayerName = "Collectable Fly Layer";

  engine::Ref<engine::Canvas> m_HUDCanvas;
  engine::Ref<engine::Canvas> m_WorldCanvas;
  std::map<eCollectableType, engine::Ref<CollectableUpdater>> m_DefaultCollectableTargetDictionary;
  engine::Ref<UniversalCollectableSender> m_CollectableSender;
  bool m_IsOverrideCollectableParent = false;
  engine::Ref<engine::SceneNode> m_DefaultCollectableParent;
  engine::Ref<engine::UiRect> m_FlyLayer;
  // The older coin counter under the HUD, when the scene has one.
  engine::Ref<engine::Component> m_DefaultCoinUpdater;

  void SetRefs() override;
  void OnAwakeEvent() override { SetRefs(); }
  void Update() override;

  // An icon switched off with its layer cannot go back to its pool in the middle of that
  // switch-off; it is given back at the next frame (unless it has been lent again by then).
  static void ReturnLater(engine::SceneNode* i_Icon, ePoolType i_Kind);

  CollectableUpdater* DefaultCollectableTarget(eCollectableType i_Type) const;
  engine::Canvas* HUDCanvas() const { return m_HUDCanvas.Get(); }
  engine::UiRect* FlyLayer() const { return m_FlyLayer.Get(); }
  void SendCollectables(eCollectableType i_CollectableType, int i_SendAmount, eCollectableSendAnimType i_AnimType,
                        engine::Vec3 i_Position, bool i_IsScreenSpace);
  void ShowEarnMessage(eCollectableType i_CollectableType, int i_EarnAmount, eCollectableEarnMessageAnimType i_AnimType,
                       engine::Vec3 i_Position);

 private:
  static inline std::vector<std::pair<engine::Ref<engine::SceneNode>, ePoolType>> s_ToReturn;
};

}  // namespace VantrelSDKSlim::Collectable
