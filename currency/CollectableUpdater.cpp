/*
 * Keeps a counter's text in step with the stored amount and answers each change with a pop of its
 * icon and a spray of icons. A change event writes the text and only schedules the spray; Update
 * then launches what is due, spaced by the record's delay and curve. The spray counters and next
 * launch time are shared between the two, so a newer change simply overwrites the schedule.
 */
#include "currency/CollectableUpdater.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "core/HUDVariablesEditor.h"
#include "core/StorageManagerBase.h"
#include "core/pools/PoolManager.h"
#include "currency/CollectableSender.h"
#include "currency/CollectableUI.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/TextFormat.h"
#include "engine/time/Time.h"

namespace VantrelSDKSlim::Collectable {
namespace {

double Now() {
  const engine::Time* t = engine::Time::Current();
  return t ? t->TimeSinceStart() : 0.0;
}

// The first name wins when both exist, and the result is null when neither does.
template <class T>
T* FindEither(engine::SceneNode* self, const char* first, const char* second) {
  T* found = ExtensionMethods::FindDeepChild<T>(self, first);
  return found ? found : ExtensionMethods::FindDeepChild<T>(self, second);
}

}  // namespace

void CollectableContainer::SetRefs() {
  engine::SceneNode* self = Node();
  m_CollectableText = FindEither<engine::Text>(self, "Collectable Text", "CoinText");
  m_CollectableIcon = FindEither<engine::UiRect>(self, "Collectable Icon", "CoinIcon");
  m_MoveTarget = FindEither<engine::UiRect>(self, "Collectable Move Target", "CoinMoveTarget");
}

// The text is written whether or not the icon pops. A negative m_PopTime means no pop is running,
// so setting it to 0 is what starts one.
void CollectableContainer::SetCollectableValue(int value, bool pop) {
  m_Text.Show(m_CollectableText.Get(), value, m_IsUseTextFormat, m_IsHideBigNumbers);
  if (pop) {
    m_PopTime = 0;  // a pop restarts from the start
    ++m_Pops;
  }
}

void CollectableContainer::Update() {
  if (m_PopTime < 0) return;
  const engine::Time* t = engine::Time::Current();
  // Unscaled time lets the pop play on while game time is slowed or stopped.
  m_PopTime += t ? t->UnscaledDeltaTime() : 0.0f;
  const float k = PopDuration > 0 ? std::clamp(m_PopTime / PopDuration, 0.0f, 1.0f) : 1.0f;
  // Half a sine wave: with a PopScale of 1.2 the icon is at 1.0 at the start, 1.2 halfway and 1.0
  // again at the end. The last frame is clamped to k = 1, so the icon returns to its normal size.
  const float s = 1.0f + (PopScale - 1.0f) * std::sin(k * 3.14159265f);
  if (engine::UiRect* icon = m_CollectableIcon.Get()) icon->Node()->SetLocalScale({s, s, 1});
  if (k >= 1.0f) m_PopTime = -1;
}

// ---- CollectableUpdater ----

const ReceiveAnimData& CollectableUpdater::record() const {
  if (m_IsOverrideAnimData) return m_OverrideAnimData;
  // Static because the function returns a reference, and spray icons keep pointing into the record
  // after the call.
  static const std::map<eCollectableReceiveAnimType, ReceiveAnimData> kNone;
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  return LookUp(hud ? hud->AnimationData.ReceiveAnim : kNone, m_ReceiverType);
}

void CollectableUpdater::OnEnable() {
  StorageManagerBase::OnCollectableAmountChanged.Add(this, &CollectableUpdater::OnCollectableAmountChanged);
  StorageManager* storage = StorageManager::Instance();
  // Catches up with changes made while the counter was off, without a pop.
  SetCollectableValue(storage ? storage->GetCollectable(m_CollectableType) : 0, false);
}

void CollectableUpdater::OnDisable() {
  StorageManagerBase::OnCollectableAmountChanged.Remove(this, &CollectableUpdater::OnCollectableAmountChanged);
  // Drops the launches still due; no coins are lost, since spray icons carry a value of 0.
  m_SprayLeft = 0;
}

void CollectableUpdater::OnCollectableAmountChanged(eCollectableType type, int earn, int result) {
  if (type != m_CollectableType) return;
  const ReceiveAnimData& r = record();
  SetCollectableValue(result, r.IsPunchIconScale);
  switch (r.ShowMode) {
    case ReceiveAnimData::eShowMode::OnIncreaseAmount: earn = std::max(earn, 0); break;
    case ReceiveAnimData::eShowMode::OnDecreaseAmount: earn = std::min(earn, 0); break;
    case ReceiveAnimData::eShowMode::Both: break;
    case ReceiveAnimData::eShowMode::None: earn = 0; break;
  }
  // A new change stops the previous spray's launches; icons already out keep flying.
  m_SprayIncrease = earn > 0;
  const ReceiveAnimData::BaseAnimData& d = m_SprayIncrease ? r.IncreaseAnimMode : r.DecreaseAnimMode;
  const long long magnitude = std::llabs(static_cast<long long>(earn));
  // One icon per ItemCost, rounded down; a cost of 0 or less skips the division.
  const long long n = d.ItemCost > 0 ? magnitude / d.ItemCost : 0;
  // With an ItemCost of 100 and a MaxAmount of 10, a gain of 250 sprays 2 icons, 30 sprays 1 and
  // 5000 sprays 10. The inner max keeps the upper bound from falling below the lower one, which
  // std::clamp requires.
  m_SprayTotal = static_cast<int>(std::clamp<long long>(n, 1, std::max(1, d.MaxAmount)));
  m_SprayLeft = m_SprayTotal;
  // Launched from Update, never inside the landing that raised the change: that landing may be
  // the pool itself taking icons back.
  m_NextSpray = Now();
}

void CollectableUpdater::sprayDue() {
  const ReceiveAnimData& r = record();
  const ReceiveAnimData::BurstAnimData& d = m_SprayIncrease ? r.IncreaseAnimMode : r.DecreaseAnimMode;
  engine::UiRect* target = m_MoveTarget.Get();
  PoolManager* pool = PoolManager::Instance();
  while (m_SprayLeft > 0 && Now() >= m_NextSpray) {
    // Counts the launch even if no icon can be had, so an empty pool or a missing target cannot
    // keep the loop running.
    const int i = m_SprayTotal - m_SprayLeft--;
    engine::SceneNode* node = pool && target ? pool->Dequeue(ePoolType::CollectableUI) : nullptr;
    if (CollectableUI* icon = node ? node->GetComponent<CollectableUI>() : nullptr) {
      node->SetParent(target->Node(), true);
      icon->Value = 0;
      icon->Initialize(target, m_CollectableType);
      icon->Receive(r.AnimMode, d);
      ++m_SprayLaunched;
    }
    // The curve is read at the launched share of the spray: the third of 4 icons has i = 2 and
    // reads it at 0.5. A wait of 0 leaves the next launch due now, so the following icon goes out
    // in the same frame.
    const float wait = d.DelayBetween * d.DelayCurve.Evaluate(static_cast<float>(i) / static_cast<float>(m_SprayTotal));
    if (wait > 0) m_NextSpray = Now() + wait;
  }
}

void CollectableUpdater::Update() {
  // The base call advances the pop, which would freeze without it.
  CollectableContainer::Update();
  if (m_SprayLeft > 0) sprayDue();
}

}  // namespace VantrelSDKSlim::Collectable
