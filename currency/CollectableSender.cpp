/*
 * Splits an amount into icons, launches them over time and keeps count until the whole amount is
 * credited. The public Send methods resolve target, record and split; startSend resets the
 * counters, books the amount and launches what is due, Update launches the rest, and icons report
 * back through OnIconLanded. m_Sending spans the run, so a sender carries one send at a time.
 * finishNow is the shared early end for missing targets, game resets and disabling. The short
 * number form and CountText serve the labels.
 */
#include "currency/CollectableSender.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/HapticManager.h"
#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "core/GameManagerBase.h"
#include "core/HUDVariablesEditor.h"
#include "core/Managers.h"
#include "core/StorageManagerBase.h"
#include "core/pools/PoolManager.h"
#include "currency/CollectableManager.h"
#include "currency/CollectableUI.h"
#include "currency/CollectableUpdater.h"
#include "engine/platform/Culture.h"
#include "engine/platform/DevError.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/TextFormat.h"
#include "engine/time/Time.h"

namespace VantrelSDKSlim::Collectable {
namespace {

// Launch times are measured on this clock and the haptic cooldown on UnscaledNow; a time taken
// from one must not be compared with the other.
double Now() {
  const engine::Time* t = engine::Time::Current();
  return t ? t->TimeSinceStart() : 0.0;
}
double UnscaledNow() {
  const engine::Time* t = engine::Time::Current();
  return t ? t->UnscaledTime() : 0.0;
}

const HapticsData& Haptics() {
  // Static because a reference to it is returned.
  static const HapticsData kDefaults;
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  return hud ? hud->AnimationData.Haptics : kDefaults;
}

const SendAnimData& SendRecord(eCollectableSendAnimType type) {
  static const std::map<eCollectableSendAnimType, SendAnimData> kNone;
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  return LookUp(hud ? hud->AnimationData.SendAnim : kNone, type);
}

}  // namespace

// The icon count is either fixed by the record or amount / ItemCost, capped at MaxAmount. For 257
// at cost 20 with a maximum of 10, 12 is cut to 10, so Each is 25 and Remainder 7; launchDue gives
// the remainder to the last icon, which carries 32.
SendSplit SendSplit::For(int amount, const SendAnimData::BaseAnimData& d) {
  SendSplit s;
  int n = d.IsSpecificAmount ? d.SendAmount : (d.ItemCost > 0 ? std::min(amount / d.ItemCost, d.MaxAmount) : 0);
  if (n <= 0) {
    if (d.IsSpecificAmount) return s;  // nothing flies; the sender credits the whole amount
    // An amount below the cost, or a cost of 0, still flies as a single icon that carries
    // everything: 15 at cost 20 becomes one icon of 15.
    n = 1;
  }
  s.Count = n;
  s.Each = amount / n;
  s.Remainder = amount % n;
  return s;
}

// On whole numbers the short form's rounding is exact in integers: n / 1000 to two decimals is
// n / 10 rounded, halves up (n is positive here). No temporary strings, so a counter that shows
// every landing allocates nothing.
void ShortNumberInto(std::string& out, long long n) {
  out.clear();
  // A 64-bit value has at most 20 decimal digits. They are produced lowest first and then pushed
  // in reverse.
  char digits[24];
  auto appendInt = [&](long long v) {
    int len = 0;
    const bool negative = v < 0;
    // Negating as unsigned also works for the lowest long long, whose positive counterpart does
    // not fit the signed type.
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
      digits[len++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (negative) out.push_back('-');
    while (len) out.push_back(digits[--len]);
  };
  long long scaled = 0, unit = 1;
  int decimals = 0;
  char suffix = 0;
  // scaled counts steps of the last decimal and unit says how many of them make one k or M. 12345
  // becomes (12345 + 5) / 10 = 1235, thus 12 whole and 35 hundredths, 12.35k; 123456 becomes 1235
  // tenths, 123.5k. Rounding may carry into the whole part: 99999 gives 10000 hundredths, shown as
  // 100k.
  if (n >= 100'000'000) scaled = (n + 50'000) / 100'000, decimals = 1, unit = 10, suffix = 'M';
  else if (n >= 1'000'000) scaled = (n + 5'000) / 10'000, decimals = 2, unit = 100, suffix = 'M';
  else if (n >= 100'000) scaled = (n + 50) / 100, decimals = 1, unit = 10, suffix = 'k';
  else if (n >= 10'000) scaled = (n + 5) / 10, decimals = 2, unit = 100, suffix = 'k';
  // Anything below 10,000, negative numbers included, is written in full.
  if (!suffix) {
    appendInt(n);
    return;
  }
  appendInt(scaled / unit);
  long long frac = scaled % unit;
  // Trailing zero decimals are dropped.
  while (decimals > 0 && frac % 10 == 0) frac /= 10, --decimals;
  if (decimals > 0) {
    out.append(engine::Culture::Current().DecimalSeparator());
    // Restores the zero that the integer lost: 10050 gives 1005, so 10 whole and a frac of 5 that
    // means 05. Without it the text would read 10.5k, which is the form of 10500.
    if (decimals == 2 && frac < 10) out.push_back('0');
    appendInt(frac);
  }
  out.push_back(suffix);
}

std::string ShortNumber(long long n) {
  std::string out;
  ShortNumberInto(out, n);
  return out;
}

// Data and DelayCurve point into anim, and launchDue reads them until the last icon has left. The
// record must therefore outlive the send and cannot be a temporary.
CollectableSenderBase::Flight CollectableSenderBase::FlightOf(int amount, const SendAnimData& anim) {
  Flight f;
  f.Mode = anim.AnimMode;
  f.Data = &anim.Active();
  f.Split = SendSplit::For(amount, *f.Data);
  f.DelayBetween = f.Data->DelayBetween;
  f.DelayCurve = &f.Data->DelayCurve;
  return f;
}

// Called once per send with the whole amount, before anything flies; the later credits are parts
// of this same amount.
void CollectableSenderBase::book(int amount) {
  if (StorageManager* storage = StorageManager::Instance()) storage->BookPendingCollectable(m_CollectableType, amount);
}

void CollectableSenderBase::creditNow(int amount) {
  if (StorageManager* storage = StorageManager::Instance()) storage->LandCollectable(m_CollectableType, amount);
}

// False means that a send was already running: nothing has changed and complete will not be
// called. On true, complete may already have run by the time this returns, because a send with
// nothing to fly ends inside the call.
bool CollectableSenderBase::startSend(eCollectableType type, int amount, const Flight& flight,
                                      const engine::UiRect* target, engine::Vec3 spawnCentre, engine::Vec2 spawnSize,
                                      Callback complete) {
  if (m_Sending) {
    engine::DevError::Report("a coin send was asked while the sender's previous send still runs; it is refused");
    return false;
  }
  m_CollectableType = type;
  m_CollectableAmount = amount;
  m_ReceivedCollectableAmount = 0;
  m_SentCollectableAmount = 0;
  m_SendCompleteCallback = std::move(complete);
  m_Flight = flight;
  // Held as a Ref because the target can disappear while icons are still waiting; launchDue checks
  // it again for each one.
  m_Target = const_cast<engine::UiRect*>(target);
  m_SpawnCentre = spawnCentre;
  m_SpawnSize = spawnSize;
  m_Split = flight.Split;
  m_Next = 0;
  m_LandedCount = 0;
  m_InFlight.clear();
  if (m_InFlight.capacity() < 64) m_InFlight.reserve(64);
  // Booked before the first launch, since an amount can land inside the calls below.
  book(amount);
  // Must be true before the next lines: both finishNow and launchDue do nothing without it.
  m_Sending = true;
  if (!target || m_Split.Count == 0 || !IsActiveAndEnabled()) {
    finishNow();  // nowhere to fly to, or nothing to fly: the coins count at once
    return true;
  }
  m_NextLaunch = Now();
  // The first icon leaves now instead of waiting for the next Update.
  launchDue();
  return true;
}

void CollectableSenderBase::launchDue() {
  PoolManager* pool = PoolManager::Instance();
  CollectableManager* manager = CollectableManager::IsInstanceNull() ? nullptr : CollectableManager::Instance();
  engine::UiRect* layer = manager ? manager->FlyLayer() : nullptr;
  // m_Sending is tested on each round because a value that lands inside the loop can complete the
  // send.
  while (m_Sending && m_Next < m_Split.Count && Now() >= m_NextLaunch) {
    // Advanced before the value can land, because landed compares m_Next with Count to recognise
    // the end.
    const int i = m_Next++;
    const int value = m_Split.Each + (i == m_Split.Count - 1 ? m_Split.Remainder : 0);
    m_SentCollectableAmount += value;
    engine::SceneNode* node = pool ? pool->Dequeue(iconKind()) : nullptr;
    CollectableUI* icon = node ? node->GetComponent<CollectableUI>() : nullptr;
    engine::UiRect* target = m_Target.Get();
    engine::SceneNode* parent = layer ? layer->Node() : (target ? target->Node() : nullptr);
    // The order of the tests matters: parent can be null only when target is null, and the test on
    // target stops the evaluation before parent is used.
    if (!icon || !target || !parent->ActiveInHierarchy()) {
      if (node && pool) pool->Queue(iconKind(), node);
      // No icon to carry it: the value lands now.
      creditNow(value);
      // landed only counts. An icon credits its value itself, so without one creditNow has to come
      // first.
      landed(value);
    } else {
      node->SetParent(parent, true);
      icon->Value = value;
      icon->Initialize(m_SpawnCentre, m_SpawnSize, m_CollectableType);
      // Listed before Send, so a landing reported from within that call would already find its
      // entry.
      m_InFlight.push_back(icon);
      icon->Send(target, m_Flight.Mode, *m_Flight.Data, this);
    }
    onLaunched();
    // Dividing by Count keeps the curve position below 1: four icons read it at 0, 0.25, 0.5 and
    // 0.75.
    const float t = static_cast<float>(i) / static_cast<float>(m_Split.Count);
    const float wait = m_Flight.DelayBetween * (m_Flight.DelayCurve ? m_Flight.DelayCurve->Evaluate(t) : 1.0f);
    // A positive wait is measured from now and not from the planned time, so a long frame is not
    // followed by a burst that catches up. With no wait and one icon per frame, the next launch is
    // set to the smallest time after now: this frame's loop stops, and the next frame passes.
    if (wait > 0)
      m_NextLaunch = Now() + wait;
    else if (onePerFrame())
      m_NextLaunch = std::nextafter(Now(), std::numeric_limits<double>::infinity());
    // Exactly 0 otherwise: the next one leaves in this frame.
  }
}

void CollectableSenderBase::Update() {
  if (m_Sending && m_Next < m_Split.Count) launchDue();
}

void CollectableSenderBase::OnIconLanded(CollectableUI* icon, int value) {
  for (size_t i = 0; i < m_InFlight.size(); ++i)
    if (m_InFlight[i] == icon) {
      // The order of the list has no meaning, so the gap is filled with the last entry instead of
      // shifting the rest.
      m_InFlight[i] = m_InFlight.back();
      m_InFlight.pop_back();
      break;
    }
  landed(value);
}

void CollectableSenderBase::landed(int value) {
  // A landing reported when no send runs is not counted.
  if (!m_Sending) return;
  m_ReceivedCollectableAmount += value;
  ++m_LandedCount;
  // Every icon down: icons of 0 would otherwise end a send of 0 before the rest have landed.
  const bool complete = m_Next >= m_Split.Count && m_LandedCount >= m_Split.Count;
  if (complete) {
    // The flag is cleared and the callback moved out before it is called, so it may start the next
    // send on this same sender. Otherwise startSend would refuse it, or the new callback would be
    // wiped afterwards.
    m_Sending = false;
    Callback done = std::move(m_SendCompleteCallback);
    m_SendCompleteCallback = nullptr;
    if (done) done();
  }
  playHaptic(complete);
}

void CollectableSenderBase::playHaptic(bool complete) {
  const HapticsData& h = Haptics();
  if (!h.IsPlayHapticsOnReceive) return;
  const double now = UnscaledNow();
  // With a cooldown of 0.1 seconds, landings at 0, 0.04 and 0.11 play the first and the third. A
  // completion inside the cooldown is silent too.
  if (now < m_HapticUntil) return;
  m_HapticUntil = now + h.HapticsCooldown;
  ManagersBase* managers = ManagersBase::IsInstanceNull() ? nullptr : ManagersBase::Instance();
  HapticManager* haptics = managers ? managers->HapticManager.Get() : nullptr;
  if (haptics) haptics->Haptic(complete ? h.CompleteHaptics : h.ReceivedHaptics, false, true);
}

void CollectableSenderBase::finishNow() {
  // Being a no-op when idle lets the reset event and OnDisable call it without checking first.
  if (!m_Sending) return;
  // Icons in the air land now; what never left is credited as one.
  while (!m_InFlight.empty()) {
    CollectableUI* icon = m_InFlight.back().Get();
    if (!icon) {
      m_InFlight.pop_back();
      continue;
    }
    icon->LandNow();  // calls back, which drops it from the list
    // If the icon did not report back, it is dropped here, so the list shrinks on each round and
    // the loop ends.
    if (!m_InFlight.empty() && m_InFlight.back() == icon) m_InFlight.pop_back();
  }
  // When all icons had already left, the last landing has completed the send and run the callback,
  // and nothing remains to be credited.
  if (!m_Sending) return;
  // For 100 in ten icons with six launched, those carry 60 and the other 40 are credited in one
  // step.
  const int unsent = m_CollectableAmount - m_SentCollectableAmount;
  m_Next = m_Split.Count;
  // Marked as sent before the credit, so a call that comes back here from creditNow finds nothing
  // left to launch or credit.
  m_SentCollectableAmount = m_CollectableAmount;
  creditNow(unsent);
  m_ReceivedCollectableAmount += unsent;
  // Tested again in case creditNow led back here and the send has already ended, which keeps the
  // callback to a single call.
  if (m_Sending) {
    m_Sending = false;
    Callback done = std::move(m_SendCompleteCallback);
    m_SendCompleteCallback = nullptr;
    if (done) done();
  }
}

// A game reset ends a send as a hidden host does: everything not yet credited counts now.
void CollectableSenderBase::OnEnable() {
  GameManagerV1::GameManagerBase::OnGameReset.Add(this, &CollectableSenderBase::finishNow);
}

void CollectableSenderBase::OnDisable() {
  GameManagerV1::GameManagerBase::OnGameReset.Remove(this, &CollectableSenderBase::finishNow);
  // The remaining icons leave from Update, which a disabled component does not get, so the rest is
  // settled now.
  finishNow();
}

// ---- UniversalCollectableSender ----

void UniversalCollectableSender::SetRefs() { m_RectTransform = Node()->GetComponent<engine::UiRect>(); }

void UniversalCollectableSender::Send(eCollectableType type, int amount, eCollectableSendAnimType animType,
                                      engine::Vec2 screen, Callback complete) {
  CollectableManager* manager = CollectableManager::IsInstanceNull() ? nullptr : CollectableManager::Instance();
  CollectableUpdater* counter = manager ? manager->DefaultCollectableTarget(type) : nullptr;
  engine::Vec2 size{80, 80};
  if (engine::UiRect* rect = m_RectTransform.Get()) {
    const engine::Canvas* hud = manager ? manager->HUDCanvas() : rect->RootCanvas();
    const float scale = hud ? hud->ScaleFactor() : 1.0f;
    // Screen pixels divided by the canvas scale give the rect's own units: 540 at a scale of 1.5
    // becomes 360. A scale of 0 or less is taken as 1.
    rect->AnchoredPosition = screen * (1.0f / (scale > 0 ? scale : 1.0f));
    size = rect->SizeDelta;
  }
  // The spawn centre stays in screen pixels; only the rect's own position above was converted.
  startSend(type, amount, FlightOf(amount, SendRecord(animType)), counter ? counter->MoveTarget() : nullptr, {screen.x, screen.y, 0},
            size, std::move(complete));
}

// ---- CollectableSender ----

void CollectableSender::SetRefs() {
  engine::SceneNode* self = Node();
  m_RectTransform = self->GetComponent<engine::UiRect>();
  engine::Text* text = ExtensionMethods::FindDeepChild<engine::Text>(self, "Collectable Text");
  // The "Coin" names are a second try, used when the "Collectable" ones are not found.
  m_CollectableText = text ? text : ExtensionMethods::FindDeepChild<engine::Text>(self, "Coin Text");
  engine::UiRect* icon = ExtensionMethods::FindDeepChild<engine::UiRect>(self, "Collectable Icon");
  m_CollectableIcon = icon ? icon : ExtensionMethods::FindDeepChild<engine::UiRect>(self, "Coin Icon");
}

void CollectableSender::showAmount(int value) {
  m_Text.Show(m_CollectableText.Get(), value, m_IsUseTextFormat, m_IsHideBigNumbers);
}

void CountText::Show(engine::Text* text, int value, bool useFormat, bool shortForm) {
  if (!text) return;
  if (!useFormat) {
    text->Value = engine::FormatInt(value);
    return;
  }
  // The text is read as the format before this method first overwrites it; one without a
  // placeholder gets "{0}". As the format is captured only once, a CountText should stay with one
  // label.
  if (!m_Captured) {
    m_Captured = true;
    m_Format = engine::HasPlaceholder(text->Value) ? text->Value : "{0}";
  }
  if (shortForm)
    ShortNumberInto(m_Shown, value);
  else
    m_Shown = engine::FormatInt(value);
  // m_Shown and m_Scratch are members so that their buffers are reused, and assign copies into the
  // label's existing string; frequent updates then need few allocations.
  engine::FormatCompositeInto(m_Scratch, m_Format, {m_Shown});
  text->Value.assign(m_Scratch);
}

void CollectableSender::Set(int amount) {
  // Send uses this stored amount, so Set has to come first.
  m_CollectableAmount = amount;
  showAmount(amount);
}

void CollectableSender::Send(Callback complete) { Send(m_CollectableIcon.Get(), std::move(complete)); }

void CollectableSender::Send(const engine::UiRect* spawn, Callback complete) {
  // An override without a live counter falls back to the manager's default for the type.
  CollectableUpdater* counter = m_IsOverrideTarget ? m_OverrideTarget.Get() : nullptr;
  if (!counter) {
    CollectableManager* manager = CollectableManager::IsInstanceNull() ? nullptr : CollectableManager::Instance();
    counter = manager ? manager->DefaultCollectableTarget(m_CollectableType) : nullptr;
  }
  // Bound as a reference because FlightOf stores pointers into the record; a local copy would be
  // gone after the first launches.
  const SendAnimData& anim = m_IsOverrideAnimData ? m_OverrideAnimData : SendRecord(m_AnimType);
  const engine::UiRect* from = spawn ? spawn : m_RectTransform.Get();
  startSend(m_CollectableType, m_CollectableAmount, FlightOf(m_CollectableAmount, anim), counter ? counter->MoveTarget() : nullptr,
            CollectableUI::CentreOf(from), from ? from->Size() : engine::Vec2{80, 80}, std::move(complete));
}

void CollectableSender::onLaunched() {
  // Ten icons out of 100 make the label read 90, 80 and so on. The last one takes the remainder
  // with it, so the label ends at 0.
  if (m_IsDecreaseSendAmount) showAmount(m_CollectableAmount - m_SentCollectableAmount);
}

}  // namespace VantrelSDKSlim::Collectable
