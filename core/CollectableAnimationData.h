// Tuning of the coin animations, held in the HUD section: how icons leave a sender and fly to a
// counter, how a counter sprays icons when its amount changes, how earn messages rise, and the
// haptic ticks of the landings. Only the defaults here are in code; the values are data.
// Every count that a send or a spray waits on has a floor of 1 (a count of 0 would never finish
// and leave its screen waiting), and no cost is negative.
#pragma once
#include <cstdint>
#include <map>

#include "engine/assets/EnumNames.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenJson.h"

namespace VantrelSDKSlim::Collectable {

// Holds the tuning records for coin icons, counters, earn messages and haptics as plain data with
// defaults, and hands each record's field names and number limits to the reflection macros.
// AnimationData is the root: its three tables are keyed by selector enums and are meant to be read
// through LookUp, which falls back to the zero key and then to built-in defaults. Records with a
// mode enum store the settings of their modes side by side, and small predicates tell which apply.
// The older coin widgets' records at the end reuse the linear and burst send settings but keep
// their own table and fallback.
enum class eCollectableSendAnimType : int32_t { Default = 0, Level_Complete_Claim = 1, Level_Complete_No_Thanks = 2 };
// The name list repeats the enumerators by hand, so an enumerator that is added, renamed or
// removed above has to change here too.
TF_ENUM_NAMES(eCollectableSendAnimType, Default, Level_Complete_Claim, Level_Complete_No_Thanks)
enum class eCollectableReceiveAnimType : int32_t { Default = 0 };
TF_ENUM_NAMES(eCollectableReceiveAnimType, Default)
enum class eCollectableEarnMessageAnimType : int32_t { Default = 0 };
TF_ENUM_NAMES(eCollectableEarnMessageAnimType, Default)

struct TweenData {
  // The limits allow a Delay or Duration of 0, so code that divides elapsed time by Duration must
  // treat 0 as already finished.
  float Delay = 0;
  float Duration = 0.6f;
  // The field has the same name as its type, so inside this struct a plain Ease means the field;
  // the type has to be written engine::Ease.
  engine::Ease Ease = engine::Ease::InOutQuad;
  int LoopCount = 1;
  // The macro sees only the names it is given. A new field must be added here as well as declared,
  // and a numeric one also needs a limit in the range list below.
  TF_FIELDS(Delay, Duration, Ease, LoopCount)
  TF_RANGES(TF_RANGE(Delay, 0, 60), TF_RANGE(Duration, 0, 60), TF_RANGE(LoopCount, -1, 1000))
};

// Both modes are stored at once and AnimMode picks between them, so switching the mode keeps the
// other one's settings. Common counts and delays exist twice, once in each mode, and should be
// read through Active().
struct SendAnimData {
  enum class eAnimMode : int32_t { Linear = 0, Burst = 1 };
  TF_ENUM_NAMES_IN_CLASS(eAnimMode, Linear, Burst)

  struct BaseAnimData {
    bool IsSpecificAmount = true;
    int SendAmount = 10;
    // Unlike the counts, this may be 0, so an amount can't be divided by it without a check for
    // zero first.
    int ItemCost = 10;
    int MaxAmount = 15;
    float DelayBetween = 0.05f;
    // Constant by default, so it gives the same value along its whole length. The range below
    // limits the curve as well, to 0..100.
    engine::AnimationCurve DelayCurve = engine::AnimationCurve::Constant(0, 1, 1);
    TF_FIELDS(IsSpecificAmount, SendAmount, ItemCost, MaxAmount, DelayBetween, DelayCurve)
    TF_RANGES(TF_RANGE(SendAmount, 1, 1000), TF_RANGE(ItemCost, 0, 1000000000), TF_RANGE(MaxAmount, 1, 1000),
              TF_RANGE(DelayBetween, 0, 10), TF_RANGE(DelayCurve, 0, 100))
  };
  struct LinearAnimData : BaseAnimData {
    float InitialSizeDeltaAmount = 110;
    float InitialSizeDeltaDuration = 0.15f;
    // OutBack runs past its end value before settling, so the size is briefly beyond
    // InitialSizeDeltaAmount. The range limits only the target, not the values passed on the way.
    engine::Ease InitialSizeDeltaEase = engine::Ease::OutBack;
    engine::Vec3 InitialMoveOffset{0, 60, 0};
    engine::Ease InitialMoveEase = engine::Ease::OutQuad;
    float FinalSizeDeltaAmount = 90;
    float FinalSizeDeltaDuration = 0.1f;
    engine::Ease FinalSizeDeltaEase = engine::Ease::InQuad;
    TweenData FinalAnimData;
    // The base is named so that its fields are listed along with these. The ranges below cover
    // only what this struct adds; those of the inherited fields stand in BaseAnimData, and those
    // of FinalAnimData in TweenData.
    TF_FIELDS_WITH_BASE(BaseAnimData, InitialSizeDeltaAmount, InitialSizeDeltaDuration, InitialSizeDeltaEase,
                        InitialMoveOffset, InitialMoveEase, FinalSizeDeltaAmount, FinalSizeDeltaDuration,
                        FinalSizeDeltaEase, FinalAnimData)
    TF_RANGES(TF_RANGE(InitialSizeDeltaAmount, 0, 10000), TF_RANGE(InitialSizeDeltaDuration, 0, 60),
              TF_RANGE(InitialMoveOffset, -10000, 10000), TF_RANGE(FinalSizeDeltaAmount, 0, 10000),
              TF_RANGE(FinalSizeDeltaDuration, 0, 60))
  };
  struct BurstAnimData : BaseAnimData {
    float BurstRadius = 160;
    // Kept within 0..1, so it is a proportion and not a length like BurstRadius.
    float RadiusThickness = 0.5f;
    engine::Vec2 BurstOffset{};
    bool IsLimitAngle = false;
    // The limits may be negative or beyond a full turn, so a sector can straddle zero: -45 to 45
    // is valid and need not be written as 315 to 405.
    float AngleLimitMin = 0;
    float AngleLimitMax = 360;
    float BurstDuration = 0.3f;
    engine::Ease BurstMoveEase = engine::Ease::OutCubic;
    float BurstSizeDeltaAmount = 100;
    engine::Ease BurstSizeDeltaEase = engine::Ease::OutBack;
    float WaitSizeDeltaAmount = 90;
    engine::Ease WaitSizeDeltaEase = engine::Ease::InOutQuad;
    float WaitSizeDeltaDuration = 0.15f;
    TweenData FinalAnimData;
    TF_FIELDS_WITH_BASE(BaseAnimData, BurstRadius, RadiusThickness, BurstOffset, IsLimitAngle, AngleLimitMin,
                        AngleLimitMax, BurstDuration, BurstMoveEase, BurstSizeDeltaAmount, BurstSizeDeltaEase,
                        WaitSizeDeltaAmount, WaitSizeDeltaEase, WaitSizeDeltaDuration, FinalAnimData)
    TF_RANGES(TF_RANGE(BurstRadius, 0, 10000), TF_RANGE(RadiusThickness, 0, 1), TF_RANGE(BurstOffset, -10000, 10000),
              TF_RANGE(AngleLimitMin, -720, 720), TF_RANGE(AngleLimitMax, -720, 720), TF_RANGE(BurstDuration, 0, 60),
              TF_RANGE(BurstSizeDeltaAmount, 0, 10000), TF_RANGE(WaitSizeDeltaAmount, 0, 10000),
              TF_RANGE(WaitSizeDeltaDuration, 0, 60))
  };

  eAnimMode AnimMode = eAnimMode::Burst;
  LinearAnimData LinearAnimMode;
  BurstAnimData BurstAnimMode;
  bool isLinearAnimMode() const { return AnimMode == eAnimMode::Linear; }
  bool isBurstAnimMode() const { return AnimMode == eAnimMode::Burst; }
  const BaseAnimData& Active() const {
    // The two modes are sibling types with no conversion between them, so one arm is cast to the
    // shared base for the expression to compile. The result refers to the stored record without
    // copying it, and must not outlive this object. Any mode other than Linear gives the burst
    // settings.
    return isLinearAnimMode() ? static_cast<const BaseAnimData&>(LinearAnimMode) : BurstAnimMode;
  }
  // There is no range list at this level because the numbers all sit in the nested records, which
  // state their own limits.
  TF_FIELDS(AnimMode, LinearAnimMode, BurstAnimMode)
};

struct ReceiveAnimData {
  enum class eAnimMode : int32_t { Burst = 0 };
  TF_ENUM_NAMES_IN_CLASS(eAnimMode, Burst)
  enum class eShowMode : int32_t { OnIncreaseAmount = 0, OnDecreaseAmount = 1, Both = 2, None = 3 };
  TF_ENUM_NAMES_IN_CLASS(eShowMode, OnIncreaseAmount, OnDecreaseAmount, Both, None)

  struct BaseAnimData {
    // This base is separate from the one in SendAnimData and has no SendAmount or
    // IsSpecificAmount. Here too the cost may be 0 while MaxAmount is at least 1.
    int ItemCost = 10;
    int MaxAmount = 15;
    float DelayBetween = 0.02f;
    engine::AnimationCurve DelayCurve = engine::AnimationCurve::Constant(0, 1, 1);
    TF_FIELDS(ItemCost, MaxAmount, DelayBetween, DelayCurve)
    TF_RANGES(TF_RANGE(ItemCost, 0, 1000000000), TF_RANGE(MaxAmount, 1, 1000), TF_RANGE(DelayBetween, 0, 10),
              TF_RANGE(DelayCurve, 0, 100))
  };
  struct BurstAnimData : BaseAnimData {
    float BurstRadius = 90;
    engine::Vec2 BurstOffset{};
    float RadiusThickness = 0.3f;
    bool IsLimitAngle = false;
    float AngleLimitMin = 0;
    float AngleLimitMax = 360;
    float MoveDuration = 0.4f;
    engine::Ease MoveEase = engine::Ease::OutCubic;
    bool IsRotate = true;
    float RotateOffsetMax = 90;
    engine::Ease RotateEase = engine::Ease::OutQuad;
    bool IsScale = true;
    float FinalScale = 0.3f;
    engine::Ease ScaleEase = engine::Ease::InQuad;
    bool IsFade = true;
    float FinalFadeValue = 0;
    engine::Ease FadeEase = engine::Ease::InQuad;
    TF_FIELDS_WITH_BASE(BaseAnimData, BurstRadius, BurstOffset, RadiusThickness, IsLimitAngle, AngleLimitMin,
                        AngleLimitMax, MoveDuration, MoveEase, IsRotate, RotateOffsetMax, RotateEase, IsScale,
                        FinalScale, ScaleEase, IsFade, FinalFadeValue, FadeEase)
    TF_RANGES(TF_RANGE(BurstRadius, 0, 10000), TF_RANGE(BurstOffset, -10000, 10000), TF_RANGE(RadiusThickness, 0, 1),
              TF_RANGE(AngleLimitMin, -720, 720), TF_RANGE(AngleLimitMax, -720, 720), TF_RANGE(MoveDuration, 0, 60),
              TF_RANGE(RotateOffsetMax, 0, 3600), TF_RANGE(FinalScale, 0, 100), TF_RANGE(FinalFadeValue, 0, 1))
  };

  eAnimMode AnimMode = eAnimMode::Burst;
  // With this default only gains are shown, so edits to DecreaseAnimMode have no effect through
  // isShowDecrease() until the mode is OnDecreaseAmount or Both.
  eShowMode ShowMode = eShowMode::OnIncreaseAmount;
  bool IsPunchIconScale = true;
  BurstAnimData IncreaseAnimMode;
  BurstAnimData DecreaseAnimMode;
  bool isBurstAnimMode() const { return AnimMode == eAnimMode::Burst; }
  bool isShowIncrease() const {
    // The animation mode is tested as well as the direction, so a future mode other than Burst
    // would turn both predicates off until they are extended. Both makes the two true together,
    // and None makes both false.
    return isBurstAnimMode() && (ShowMode == eShowMode::OnIncreaseAmount || ShowMode == eShowMode::Both);
  }
  bool isShowDecrease() const {
    return isBurstAnimMode() && (ShowMode == eShowMode::OnDecreaseAmount || ShowMode == eShowMode::Both);
  }
  TF_FIELDS(AnimMode, ShowMode, IsPunchIconScale, IncreaseAnimMode, DecreaseAnimMode)
};

struct ParticlesData {
  // Cost and maximum are floats here but ints in the send and receive records, so a whole number
  // of particles needs a deliberate rounding.
  float ItemCost = 10;
  float MaxAmount = 10;
  // This pair and the two below have defaults that run from low to high. One range covers both
  // components and does not compare them with each other.
  engine::Vec2 ParticlesLifetime{0.5f, 0.9f};
  engine::Vec2 ParticlesSize{0.6f, 1.0f};
  engine::Vec2 Speed{200, 420};
  float SpawnConeAngle = 35;
  float SpawnConeRadius = 10;
  engine::Vec3 SpawnParticlesOffset{};
  float SpawnDelay = 0.1f;
  TF_FIELDS(ItemCost, MaxAmount, ParticlesLifetime, ParticlesSize, Speed, SpawnConeAngle, SpawnConeRadius,
            SpawnParticlesOffset, SpawnDelay)
  TF_RANGES(TF_RANGE(ItemCost, 0, 1e9), TF_RANGE(MaxAmount, 1, 1000), TF_RANGE(ParticlesLifetime, 0, 60),
            TF_RANGE(ParticlesSize, 0, 100), TF_RANGE(Speed, 0, 100000), TF_RANGE(SpawnConeAngle, 0, 180),
            TF_RANGE(SpawnConeRadius, 0, 10000), TF_RANGE(SpawnParticlesOffset, -10000, 10000),
            TF_RANGE(SpawnDelay, 0, 60))
};

struct SimpleTextAnimData {
  bool IsShowPanel = false;
  bool IsShowText = true;
  engine::Color PanelColor{0, 0, 0, 0.5f};
  // The start values have no duration or ease because they are only the state the message begins
  // in. Appear, move and disappear each have a target scale, fade and offset with a time to reach
  // them; by default the three times add up to 0.2 + 0.6 + 0.25 = 1.05 seconds.
  float StartScale = 0.5f;
  float StartFade = 0;
  float StartOffset = 0;
  float AppearDuration = 0.2f, AppearScale = 1, AppearFade = 1, AppearOffset = 20;
  engine::Ease AppearEase = engine::Ease::OutBack;
  float MoveDuration = 0.6f, MoveScale = 1, MoveFade = 1, MoveOffset = 40;
  engine::Ease MoveEase = engine::Ease::Linear;
  float DisappearDuration = 0.25f, DisappearScale = 0.8f, DisappearFade = 0, DisappearOffset = 20;
  engine::Ease DisappearEase = engine::Ease::InQuad;
  TF_FIELDS(IsShowPanel, IsShowText, PanelColor, StartScale, StartFade, StartOffset, AppearDuration, AppearScale,
            AppearFade, AppearOffset, AppearEase, MoveDuration, MoveScale, MoveFade, MoveOffset, MoveEase,
            DisappearDuration, DisappearScale, DisappearFade, DisappearOffset, DisappearEase)
  TF_RANGES(TF_RANGE(PanelColor, 0, 1), TF_RANGE(StartScale, 0, 100), TF_RANGE(StartFade, 0, 1), TF_RANGE(StartOffset, -10000, 10000),
            TF_RANGE(AppearDuration, 0, 60), TF_RANGE(AppearScale, 0, 100), TF_RANGE(AppearFade, 0, 1),
            TF_RANGE(AppearOffset, -10000, 10000), TF_RANGE(MoveDuration, 0, 60), TF_RANGE(MoveScale, 0, 100),
            TF_RANGE(MoveFade, 0, 1), TF_RANGE(MoveOffset, -10000, 10000), TF_RANGE(DisappearDuration, 0, 60),
            TF_RANGE(DisappearScale, 0, 100), TF_RANGE(DisappearFade, 0, 1),
            TF_RANGE(DisappearOffset, -10000, 10000))
};

struct EarnMessageAnimData {
  enum class eAnimMode : int32_t { SimpleText = 0 };
  TF_ENUM_NAMES_IN_CLASS(eAnimMode, SimpleText)
  eAnimMode AnimMode = eAnimMode::SimpleText;
  SimpleTextAnimData SimpleTextAnimMode;
  float SizeMultiplier = 1;
  // Off by default, and independent of AnimMode; the Particles settings are kept either way.
  bool IsSpawnParticles = false;
  ParticlesData Particles;
  bool isSimpleText() const { return AnimMode == eAnimMode::SimpleText; }
  TF_FIELDS(AnimMode, SimpleTextAnimMode, SizeMultiplier, IsSpawnParticles, Particles)
  TF_RANGES(TF_RANGE(SizeMultiplier, 0, 100))
};

struct HapticsData {
  bool IsPlayHapticsOnReceive = true;
  engine::HapticTypes ReceivedHaptics = engine::HapticTypes::Selection;
  engine::HapticTypes CompleteHaptics = engine::HapticTypes::MediumImpact;
  float HapticsCooldown = 0.05f;
  TF_FIELDS(IsPlayHapticsOnReceive, ReceivedHaptics, CompleteHaptics, HapticsCooldown)
  TF_RANGES(TF_RANGE(HapticsCooldown, 0, 60))
};

// A table's entry for the selector, else its Default entry, else the record's defaults.
template <class K, class V>
const V& LookUp(const std::map<K, V>& table, K key) {
  // Static so that the returned reference stays valid after the call; there is one such object for
  // each pair of key and record types.
  static const V kDefaults{};
  if (auto it = table.find(key); it != table.end()) return it->second;
  // K{} is the enum's zero value, which is Default in the selectors used here. With only a Default
  // entry, asking for Level_Complete_No_Thanks (2) misses above and gets entry 0; an empty table
  // reaches kDefaults. Neither search inserts anything. A reference into the table lasts only
  // while that entry exists, so don't hold it across a reload.
  if (auto it = table.find(K{}); it != table.end()) return it->second;
  return kDefaults;
}

struct AnimationData {
  // The tables start empty, which is valid: LookUp then returns the defaults of the record type.
  std::map<eCollectableSendAnimType, SendAnimData> SendAnim;
  std::map<eCollectableReceiveAnimType, ReceiveAnimData> ReceiveAnim;
  std::map<eCollectableEarnMessageAnimType, EarnMessageAnimData> EarnMessageAnim;
  HapticsData Haptics;
  TF_FIELDS(SendAnim, ReceiveAnim, EarnMessageAnim, Haptics)
};

}  // namespace VantrelSDKSlim::Collectable

namespace VantrelSDKSlim {

// The older coin widgets' tuning (used when the collectables are switched off).
enum class eCoinSenderType : int32_t { Default = 0, LevelComplete_Claim = 1, LevelComplete_NoThanks = 2, Override = 3 };
TF_ENUM_NAMES(eCoinSenderType, Default, LevelComplete_Claim, LevelComplete_NoThanks, Override)
enum class eEarnObjectSpawnMode : int32_t { Linear = 0, Burst = 1 };
TF_ENUM_NAMES(eEarnObjectSpawnMode, Linear, Burst)

struct EarnObjectUIAnimData {
  struct AnimData {
    int CoinsNumber = 10;
    float DelayBetweenCoins = 0.05f;
    engine::AnimationCurve DelayBetweenCoinsCurve = engine::AnimationCurve::Constant(0, 1, 1);
    TF_FIELDS(CoinsNumber, DelayBetweenCoins, DelayBetweenCoinsCurve)
    TF_RANGES(TF_RANGE(CoinsNumber, 1, 1000), TF_RANGE(DelayBetweenCoins, 0, 10), TF_RANGE(DelayBetweenCoinsCurve, 0, 100))
  };
  eEarnObjectSpawnMode SpawnMode = eEarnObjectSpawnMode::Burst;
  // Both modes inherit SendAmount and DelayBetween from the send settings. These are separate
  // values from CoinsNumber and DelayBetweenCoins in Coins, so changing one does not change the
  // other.
  Collectable::SendAnimData::LinearAnimData LinearMode;
  Collectable::SendAnimData::BurstAnimData BurstMode;
  AnimData Coins;
  bool isLinearMode() const { return SpawnMode == eEarnObjectSpawnMode::Linear; }
  bool isBurstCircularMode() const { return SpawnMode == eEarnObjectSpawnMode::Burst; }
  TF_FIELDS(SpawnMode, LinearMode, BurstMode, Coins)
};

using EarnObjectUIAnimDataTable = std::map<eCoinSenderType, struct EarnObjectUIAnimData>;

struct EarnObjectData {
  // The field hides the record type of the same name within this struct, which is why the table
  // type is an alias made outside and the method below spells out the namespace.
  EarnObjectUIAnimDataTable EarnObjectUIAnimData;
  bool IsPlayHapticsOnReceive = true;
  engine::HapticTypes ReceivedHaptics = engine::HapticTypes::Selection;
  engine::HapticTypes EarningCompleteHaptics = engine::HapticTypes::MediumImpact;
  float HapticsCooldown = 0.3f;
  const VantrelSDKSlim::EarnObjectUIAnimData* DefaultEarnObjectUIAnimData() const {
    // Returns null when the table has no Default entry, where LookUp would give built-in defaults,
    // so callers must check. The pointer is into the table and dies with its entry.
    auto it = EarnObjectUIAnimData.find(eCoinSenderType::Default);
    return it == EarnObjectUIAnimData.end() ? nullptr : &it->second;
  }
  TF_FIELDS(EarnObjectUIAnimData, IsPlayHapticsOnReceive, ReceivedHaptics, EarningCompleteHaptics, HapticsCooldown)
  TF_RANGES(TF_RANGE(HapticsCooldown, 0, 60))
};

}  // namespace VantrelSDKSlim
