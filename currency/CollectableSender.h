// Senders: launch a send's icons one after another and hear their landings. See
// CollectableUI.h for the rules that keep coins from being lost or paid twice.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/CollectableAnimationData.h"
#include "core/eCollectableType.h"
#include "core/pools/ePoolType.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim::Collectable {

class CollectableUI;
class CollectableUpdater;

// How a send splits its amount into icons: `Count` icons of `Each`, the last one plus
// `Remainder`. A count of 0 sends nothing (the whole amount is credited at once).
struct SendSplit {
  int Count = 0;
  int Each = 0;
  int Remainder = 0;
  static SendSplit For(int i_Amount, const SendAnimData::BaseAnimData& i_Data);
};

// The short form of counters and messages: 9999, 12.34k, 123.5k, 1.23M, 250M.
std::string ShortNumber(long long i_Value);
void ShortNumberInto(std::string& o_Text, long long i_Value);

// A counter's text: the authored format ("{0}", "x{0}") is captured on the first write, and
// every value after goes through it without allocating once warm.
class CountText {
 public:
  void Show(engine::Text* i_Text, int i_Value, bool i_UseFormat, bool i_ShortForm);

 private:
  bool m_Captured = false;
  std::string m_Format;
  std::string m_Shown;
  std::string m_Scratch;
};

class CollectableSenderBase : public engine::Component {
 public:
  using Callback = std::function<void()>;

  bool IsSending() const { return m_Sending; }
  int Amount() const { return m_CollectableAmount; }
  int Received() const { return m_ReceivedCollectableAmount; }
  int Sent() const { return m_SentCollectableAmount; }

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  // An icon of this sender landed (or ended early and credited itself).
  void OnIconLanded(CollectableUI* i_Icon, int i_Value);

 protected:
  // How a send flies: the flight record of its mode, the split, the pause between icons.
  struct Flight {
    SendAnimData::eAnimMode Mode = SendAnimData::eAnimMode::Burst;
    const SendAnimData::BaseAnimData* Data = nullptr;
    SendSplit Split;
    float DelayBetween = 0;
    const engine::AnimationCurve* DelayCurve = nullptr;
  };
  static Flight FlightOf(int i_Amount, const SendAnimData& i_Anim);
  // Starts a send from a world point; returns false when one is already running.
  bool startSend(eCollectableType i_Type, int i_Amount, const Flight& i_Flight, const engine::UiRect* i_Target,
                 engine::Vec3 i_SpawnCentre, engine::Vec2 i_SpawnSize, Callback i_CompleteCallback);
  virtual void onLaunched() {}
  // The older coin widgets change these: their pool, their store key, one coin a frame.
  virtual ePoolType iconKind() const { return ePoolType::CollectableUI; }
  virtual void book(int i_Amount);
  virtual void creditNow(int i_Amount);
  virtual bool onePerFrame() const { return false; }
  virtual void playHaptic(bool i_Complete);
  void landed(int i_Value);
  void finishNow();

  eCollectableType m_CollectableType = eCollectableType::Coin;
  Callback m_SendCompleteCallback;
  int m_CollectableAmount = 0;
  int m_ReceivedCollectableAmount = 0;
  int m_SentCollectableAmount = 0;

 private:
  void launchDue();
  bool m_Sending = false;
  Flight m_Flight;
  SendSplit m_Split;
  int m_Next = 0;
  int m_LandedCount = 0;
  double m_NextLaunch = 0;
  engine::Ref<engine::UiRect> m_Target;
  engine::Vec3 m_SpawnCentre{};
  engine::Vec2 m_SpawnSize{};
  std::vector<engine::Ref<CollectableUI>> m_InFlight;

 protected:
  double m_HapticUntil = -1;
};

// The scene-wide sender that launches icons from any screen point.
class UniversalCollectableSender : public CollectableSenderBase {
 public:
  engine::Ref<engine::UiRect> m_RectTransform;
  void SetRefs() override;
  void Awake() override { SetRefs(); }
  void Send(eCollectableType i_CollectableType, int i_CollectableAmount, eCollectableSendAnimType i_AnimType,
            engine::Vec2 i_ScreenPosition, Callback i_CompleteCallback);
};

// A reward widget: an amount text and an icon that sends its amount to a counter.
class CollectableSender : public CollectableSenderBase {
 public:
  engine::Ref<engine::UiRect> m_RectTransform;
  engine::Ref<engine::Text> m_CollectableText;     // "Collectable Text", then "Coin Text"
  engine::Ref<engine::UiRect> m_CollectableIcon;   // "Collectable Icon", then "Coin Icon"
  eCollectableSendAnimType m_AnimType = eCollectableSendAnimType::Default;
  bool m_IsOverrideTarget = false;
  engine::Ref<CollectableUpdater> m_OverrideTarget;
  bool m_IsOverrideAnimData = false;
  SendAnimData m_OverrideAnimData;
  bool m_IsDecreaseSendAmount = false;
  bool m_IsUseTextFormat = true;
  bool m_IsHideBigNumbers = true;

  eCollectableType CollectableType() const { return m_CollectableType; }
  void SetCollectableType(eCollectableType i_Type) { m_CollectableType = i_Type; }
  void SetRefs() override;
  void Awake() override { SetRefs(); }

  void Set(int i_CollectableAmount);
  void Send(Callback i_CompleteCallback);
  void Send(const engine::UiRect* i_SpawnRectTransform, Callback i_CompleteCallback);

 protected:
  void onLaunched() override;

 private:
  void showAmount(int i_Value);
  CountText m_Text;
};

}  // namespace VantrelSDKSlim::Collectable
