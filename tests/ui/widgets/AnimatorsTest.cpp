/*
 * Puts a single animator on a bare scene node, lets time pass and compares the node's scale,
 * rotation, position or colour with the value worked out for that moment. The order matters:
 * settings go in before Load, because an animator with PlayOnEnable starts there, and Play then
 * advances the tweens by the given seconds. Tables supply the cases where only settings and
 * numbers differ, and the remaining tests cover starting, pausing, disabling and the game's reset.
 * With the settings used here half a second is mostly half the way, and ResetValues must bring
 * back the starting state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "core/GameManagerBase.h"
#include "core/TweenIDs.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Ui.h"
#include "ui/widgets/animators/AnchorMover.h"
#include "ui/widgets/animators/Mover.h"
#include "ui/widgets/animators/Rotator.h"
#include "ui/widgets/animators/Scaler.h"
#include "ui/widgets/animators/SpriteColorChanger.h"
#include "ui/widgets/animators/TextBlinker.h"

using namespace tilefall::testing;
using engine::Color;
using engine::Quat;
using engine::Vec3;
using VantrelSDKSlim::AnimatorBase;
using VantrelSDKSlim::Scaler;

namespace {

// A node at scale 1 whose Scaler grows it to 3: the scale reads 1 + 2 x progress.
class ScalerTest : public WidgetFixture {
 public:
  // Does not load the scene, so the caller can still change settings before the scaler wakes. It
  // has to run before ScaleX, which reads the node made here.
  Scaler* Build(bool playOnEnable = true) {
    m_Node = Make("Pulse");
    m_Scaler = m_Node->AddComponent<Scaler>();
    m_Scaler->PlayOnEnable = playOnEnable;
    m_Scaler->FinalScale = {3, 3, 3};
    return m_Scaler;
  }
  float ScaleX() const { return m_Node->LocalScale().x; }

  engine::SceneNode* m_Node = nullptr;
  Scaler* m_Scaler = nullptr;
};

struct ScaleCase {
  const char* name;
  // 0 plays once, 2 plays twice and -1 never ends.
  int loops;
  engine::LoopType loopType;
  engine::Ease ease;
  float duration;
  // A fraction of the duration already passed at the start, not seconds.
  float startTime;
  // The final scale is then added to the starting one: 1 + 3 = 4 is the target, and half way reads
  // 2.5.
  bool relative;
  float seconds;
  float expected;
};

// Worked from 1 + 2 x progress. At 1.25 s the second loop is a quarter through: Restart reads 1.5,
// while Yoyo is on its way back at progress 0.75 and reads 2.5. InQuad squares the progress, so
// 0.5 becomes 0.25 and the scale 1.5. A StartTime of 0.25 over two seconds skips 0.5 s, and
// another 0.5 s of play makes half the way, 2. A StartTime of 1 skips nothing and starts from the
// beginning, like 0.
const ScaleCase kScaleCases[] = {
    {"HalfWay", 0, engine::LoopType::Restart, engine::Ease::Linear, 1, 0, false, 0.5f, 2},
    {"EndsAtFinal", 0, engine::LoopType::Restart, engine::Ease::Linear, 1, 0, false, 1.5f, 3},
    {"RestartSecondLoop", 2, engine::LoopType::Restart, engine::Ease::Linear, 1, 0, false, 1.25f, 1.5f},
    {"YoyoComesBack", 2, engine::LoopType::Yoyo, engine::Ease::Linear, 1, 0, false, 1.25f, 2.5f},
    {"YoyoEndsAtStart", 2, engine::LoopType::Yoyo, engine::Ease::Linear, 1, 0, false, 2.5f, 1},
    {"ForeverKeepsLooping", -1, engine::LoopType::Restart, engine::Ease::Linear, 1, 0, false, 3.25f, 1.5f},
    {"EaseShapesProgress", 0, engine::LoopType::Restart, engine::Ease::InQuad, 1, 0, false, 0.5f, 1.5f},
    {"RelativeAddsToStart", 0, engine::LoopType::Restart, engine::Ease::Linear, 1, 0, true, 0.5f, 2.5f},
    {"StartTimeHalfOfTwoSeconds", 0, engine::LoopType::Restart, engine::Ease::Linear, 2, 0.5f, false, 0, 2},
    {"StartTimeThenPlays", 0, engine::LoopType::Restart, engine::Ease::Linear, 2, 0.25f, false, 0.5f, 2},
    {"StartTimeZeroFromBeginning", 0, engine::LoopType::Restart, engine::Ease::Linear, 2, 0, false, 0, 1},
    {"StartTimeOneFromBeginning", 0, engine::LoopType::Restart, engine::Ease::Linear, 2, 1, false, 0, 1},
};

class ScalerCases : public ScalerTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScalerCases, ScaleFollowsTheSettings) {
  const ScaleCase& c = GetParam();
  Build();
  m_Scaler->LoopCount = c.loops;
  m_Scaler->LoopType = c.loopType;
  m_Scaler->Ease = c.ease;
  m_Scaler->Duration = c.duration;
  m_Scaler->StartTime = c.startTime;
  m_Scaler->IsRelative = c.relative;
  Load();
  Play(c.seconds);
  EXPECT_NEAR(ScaleX(), c.expected, 2e-3f);
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Scaler, ScalerCases, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScalerTest, DisableStopsAndEnableRestartsFromTheRememberedScale) {
  Build();
  Load();
  Play(0.5f);
  // Switching the node off ends the tween instead of pausing it, and the scale stays where it was,
  // at 2.
  m_Node->SetActive(false);
  EXPECT_FALSE(m_Scaler->m_IsPlaying);
  EXPECT_FALSE(m_Scaler->Tween.IsActive());
  const float stopped = ScaleX();
  Play(0.3f);
  EXPECT_FLOAT_EQ(ScaleX(), stopped);

  // Enabling goes back to the scale remembered from before the first run. Had the start been read
  // again here, it would be 2, and half a second later the scale would be 2.5 instead of 2.
  m_Node->SetActive(true);
  EXPECT_FLOAT_EQ(ScaleX(), 1);
  EXPECT_TRUE(m_Scaler->m_IsPlaying);
  Play(0.5f);
  EXPECT_NEAR(ScaleX(), 2, 2e-3f);
}

TEST_F(ScalerTest, WithoutPlayOnEnableNothingMovesUntilStarted) {
  Build(false);
  Load();
  Play(0.5f);
  EXPECT_FLOAT_EQ(ScaleX(), 1);
  EXPECT_FALSE(m_Scaler->m_IsPlaying);
  m_Scaler->StartAnimation();
  Play(0.5f);
  EXPECT_NEAR(ScaleX(), 2, 2e-3f);
}

// The tween runs from the initial scale to the final one, 0 to 3, so half way is 1.5 and not the
// usual 2.
TEST_F(ScalerTest, InitialScaleIsAppliedBeforeTheTween) {
  Build(false);
  m_Scaler->SetInitialScaleStart = true;
  m_Scaler->InitialScale = Vec3::Zero();
  Load();
  m_Scaler->StartAnimation();
  EXPECT_FLOAT_EQ(ScaleX(), 0);
  Play(0.5f);
  EXPECT_NEAR(ScaleX(), 1.5f, 2e-3f);
  // A reset goes back to the scale the node had, not to the initial one.
  m_Scaler->ResetValues();
  EXPECT_FLOAT_EQ(ScaleX(), 1);
}

TEST_F(ScalerTest, StartingAgainReplacesTheRunningTween) {
  Build();
  Load();
  Play(0.5f);
  m_Scaler->RestartAnimation();
  EXPECT_FLOAT_EQ(ScaleX(), 1);
  // The old tween must be gone, otherwise two of them would write the same scale.
  EXPECT_EQ(m_Engine.Tweens().ActiveCount(), 1);
  Play(0.25f);
  EXPECT_NEAR(ScaleX(), 1.5f, 2e-3f);
}

// Time spent paused does not count: 0.25 s before and 0.25 s after make half the way, 2. If the
// pause had counted, the tween would have reached its end at 3.
TEST_F(ScalerTest, PauseHoldsAndContinueResumes) {
  Build();
  Load();
  Play(0.25f);
  m_Scaler->PauseAnimation();
  Play(0.5f);
  EXPECT_NEAR(ScaleX(), 1.5f, 2e-3f);
  m_Scaler->ContinueAnimation();
  Play(0.25f);
  EXPECT_NEAR(ScaleX(), 2, 2e-3f);
}

TEST_F(ScalerTest, RandomStartTimeIsDrawnAtWakeAndUsed) {
  Build();
  m_Scaler->RandomStartTime = true;
  Load();
  // Read only after Load, since the draw replaces StartTime at wake. No time is played, so the
  // scale shows the drawn fraction alone: 0.25 would give 1.5.
  const float t = m_Scaler->StartTime;
  ASSERT_GE(t, 0.0f);
  ASSERT_LT(t, 1.0f);
  EXPECT_NEAR(ScaleX(), 1 + 2 * t, 2e-3f);
}

struct ResetCase {
  const char* name;
  int id;
  // Chooses which id the tween gets: sharedId when true, otherwise id. The last case of the table
  // has an ordinary own id and a spared shared one, and the shared one decides.
  bool useShared;
  int sharedId;
  bool resets;
};

const ResetCase kResetCases[] = {
    {"NoId", AnimatorBase::kNoId, false, -80, true},
    {"OwnId", 5, false, -80, true},
    {"SharedDefaultId", AnimatorBase::kNoId, true, TweenIDsBase::Default, true},
    {"SparedOwnId", TweenIDsBase::NoKillOnReset, false, -80, false},
    {"SparedRaysId", TweenIDsBase::RateUsRays, false, -80, false},
    {"SparedGameId", TweenIDs::Example, false, -80, false},
    {"SparedSharedId", 5, true, TweenIDsBase::NoKillOnReset, false},
};

class ScalerResetCases : public ScalerTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ScalerResetCases, GameResetRestoresUnlessTheIdIsSpared) {
  const ResetCase& c = GetParam();
  Build();
  m_Scaler->Id = c.id;
  m_Scaler->UseSharedTweenID = c.useShared;
  m_Scaler->SharedTweenID = c.sharedId;
  Load();
  const int finalId = m_Scaler->FinalID();
  // A tween without an id can't be looked up by one, so that case skips this check.
  if (finalId != AnimatorBase::kNoId) {
    EXPECT_TRUE(m_Engine.Tweens().IsTweening(finalId));
  }
  Play(0.5f);
  // Raised at half way, where the scale is 2, and checked without another frame: a reset must be
  // back at 1 at once, a spared tween still at 2 and playing.
  VantrelSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.Raise();
  if (c.resets) {
    EXPECT_FLOAT_EQ(ScaleX(), 1);
    EXPECT_FALSE(m_Scaler->m_IsPlaying);
  } else {
    EXPECT_NEAR(ScaleX(), 2, 2e-3f);
    EXPECT_TRUE(m_Scaler->m_IsPlaying);
  }
}

INSTANTIATE_TEST_SUITE_P(Scaler, ScalerResetCases, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScalerTest, DisabledAnimatorIgnoresGameResets) {
  Build();
  Load();
  Play(0.5f);
  // Only the component is switched off, the node stays active. The reset event must then not reach
  // it, or the scale would jump from 2 back to 1.
  m_Scaler->SetEnabled(false);
  const float stopped = ScaleX();
  VantrelSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.Raise();
  EXPECT_FLOAT_EQ(ScaleX(), stopped);
}

// Rotator: a quarter turn about y over one second.
struct RotateCase {
  const char* name;
  bool isLocal;
  float parentYaw;
  float startYaw;  // local
  float turn;
  float seconds;
  float expectedWorldYaw;
};

// The full turns need the angle itself to be animated. As rotations 0 and 360 are the same, so
// blending between the two would not move the needle at all; here it must pass 90 at a quarter and
// 270 at three quarters.
const RotateCase kRotateCases[] = {
    {"LocalHalfWay", true, 0, 30, 90, 0.5f, 75},
    {"LocalEnd", true, 0, 30, 90, 1.0f, 120},
    {"LocalUnderTurnedParent", true, 90, 0, 90, 1.0f, 180},
    {"WorldUnderTurnedParent", false, 90, 0, 90, 1.0f, 180},
    {"FullTurnKeepsDirection", true, 0, 0, 360, 0.25f, 90},
    {"FullTurnPastHalf", true, 0, 0, 360, 0.75f, 270},
};

class RotatorCases : public WidgetFixture, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotatorCases, TurnsAboutItsOwnAxes) {
  const RotateCase& c = GetParam();
  engine::SceneNode* parent = Make("Parent");
  parent->SetLocalRotation(Quat::Euler(0, c.parentYaw, 0));
  engine::SceneNode* node = Make("Needle", parent);
  node->SetLocalRotation(Quat::Euler(0, c.startYaw, 0));
  auto* rotator = node->AddComponent<VantrelSDKSlim::Rotator>();
  rotator->PlayOnEnable = true;
  rotator->IsLocal = c.isLocal;
  rotator->FinalLocalRotation = {0, c.turn, 0};
  Load();
  Play(c.seconds);
  // Compares the rotations themselves, since different Euler angles can describe the same one.
  EXPECT_LT(AngleBetween(node->Rotation(), Quat::Euler(0, c.expectedWorldYaw, 0)), 0.2f);
  rotator->ResetValues();
  EXPECT_LT(AngleBetween(node->LocalRotation(), Quat::Euler(0, c.startYaw, 0)), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Rotator, RotatorCases, ::testing::ValuesIn(kRotateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
  const char* name;
  bool isLocal;
  Vec3 expectedWorld;
};

class MoverCases : public WidgetFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoverCases, MovesInTheChosenSpace) {
  const MoveCase& c = GetParam();
  engine::SceneNode* parent = Make("Parent");
  parent->SetPosition({10, 0, 0});
  engine::SceneNode* node = Make("Mover", parent);
  auto* mover = node->AddComponent<VantrelSDKSlim::Mover>();
  mover->PlayOnEnable = true;
  mover->IsLocal = c.isLocal;
  mover->FinalPosition = {0, 4, 0};
  Load();
  Play(0.5f);
  EXPECT_TRUE(Near(node->Position(), c.expectedWorld));
  mover->ResetValues();
  EXPECT_TRUE(Near(node->Position(), {10, 0, 0}));
}

// The node starts at the parent's place, (10, 0, 0) in the world. A local move to (0, 4, 0) keeps
// the parent's offset and is at (10, 2, 0) half way. A world move heads for (0, 4, 0) itself, so x
// falls from 10 to 5.
const MoveCase kMoveCases[] = {
    {"Local", true, {10, 2, 0}},
    {"World", false, {5, 2, 0}},
};

INSTANTIATE_TEST_SUITE_P(Mover, MoverCases, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One target drives two places: x and y go to the rect's anchored position, z to the node's local
// depth. Half way from (10, 20) and depth 0 that is 60, 70 and -2.
TEST_F(WidgetFixture, AnchorMoverMovesAnchoredPositionAndDepth) {
  engine::SceneNode* node = Make("Panel");
  auto* rect = node->AddComponent<engine::UiRect>();
  rect->AnchoredPosition = {10, 20};
  auto* mover = node->AddComponent<VantrelSDKSlim::AnchorMover>();
  mover->PlayOnEnable = true;
  mover->FinalPosition = {110, 120, -4};
  Load();
  Play(0.5f);
  EXPECT_NEAR(rect->AnchoredPosition.x, 60, 0.1f);
  EXPECT_NEAR(rect->AnchoredPosition.y, 70, 0.1f);
  EXPECT_NEAR(node->LocalPosition().z, -2, 0.01f);
  // Off and on again starts over from the remembered place, and this shows at once, with no time
  // played.
  node->SetActive(false);
  node->SetActive(true);
  EXPECT_NEAR(rect->AnchoredPosition.x, 10, 1e-4f);
  EXPECT_NEAR(node->LocalPosition().z, 0, 1e-4f);
}

// TextBlinker on either kind of label: opaque white blinking to clear, back and forth.
class TextBlinkerTest : public WidgetFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(TextBlinkerTest, AlphaBlinksBetweenInitialAndFinal) {
  const bool rich = GetParam();
  engine::SceneNode* node = Make("Label");
  engine::Text* text = rich ? nullptr : node->AddComponent<engine::Text>();
  engine::TextMesh* mesh = rich ? node->AddComponent<engine::TextMesh>() : nullptr;
  auto* blinker = node->AddComponent<VantrelSDKSlim::TextBlinker>();
  blinker->PlayOnEnable = true;
  blinker->Initial = Color::White();
  blinker->Final = {1, 1, 1, 0};
  blinker->LoopCount = -1;
  blinker->LoopType = engine::LoopType::Yoyo;
  // If it were applied, the target alpha would be 1 + 0 = 1 and the label would not blink.
  blinker->IsRelative = true;  // colours ignore it
  auto alpha = [&] { return rich ? mesh->TextColor.a : text->Tint.a; };
  Load();
  // The steps add up: the checks fall at 0.5, 1, 1.25 and 1.75 s. The first two are on the way to
  // clear, the last two on the way back.
  const struct {
    float seconds, alpha;
  } steps[] = {{0.5f, 0.5f}, {0.5f, 0}, {0.25f, 0.25f}, {0.5f, 0.75f}};
  for (const auto& s : steps) {
    Play(s.seconds);
    EXPECT_NEAR(alpha(), s.alpha, 2e-3f);
  }
  blinker->ResetValues();
  EXPECT_FLOAT_EQ(alpha(), 1);
}

INSTANTIATE_TEST_SUITE_P(TextBlinker, TextBlinkerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("TextMesh") : std::string("Text"); });

// The blinker does try to start, as PlayOnEnable is set, but without a text to colour it must not
// leave a tween running.
TEST_F(WidgetFixture, TextBlinkerWithoutLabelStartsNothing) {
  auto* blinker = Make("Empty")->AddComponent<VantrelSDKSlim::TextBlinker>();
  blinker->PlayOnEnable = true;
  Load();
  EXPECT_EQ(m_Engine.Tweens().ActiveCount(), 0);
}

// SpriteColorChanger: red to blue; a sprite renderer wins over an image.
enum class Paint { Sprite, Image, Both, None };

class SpriteColorCases : public WidgetFixture, public ::testing::WithParamInterface<Paint> {};

TEST_P(SpriteColorCases, ColoursAlongTheGradient) {
  const Paint p = GetParam();
  engine::SceneNode* node = Make("Gem");
  auto* sprite = (p == Paint::Sprite || p == Paint::Both) ? node->AddComponent<engine::SpriteRenderer>() : nullptr;
  auto* image = (p == Paint::Image || p == Paint::Both) ? node->AddComponent<engine::Image>() : nullptr;
  auto* changer = node->AddComponent<VantrelSDKSlim::SpriteColorChanger>();
  changer->m_Gradient = engine::Gradient::TwoColors({1, 0, 0, 1}, {0, 0, 1, 1});
  changer->PlayOnEnable = true;
  Load();
  // With nothing to colour the animator must not count as playing. The test ends here because both
  // pointers are null and the checks below read one of them.
  if (p == Paint::None) {
    EXPECT_FALSE(changer->m_IsPlaying);
    EXPECT_EQ(m_Engine.Tweens().ActiveCount(), 0);
    return;
  }
  EXPECT_TRUE(changer->m_IsPlaying);
  Play(0.5f);
  const Color c = sprite ? sprite->Tint : image->Tint;
  EXPECT_NEAR(c.r, 0.5f, 2e-3f);
  EXPECT_NEAR(c.b, 0.5f, 2e-3f);
  if (sprite && image) {
    // The image keeps its own blue of 1. Had it been coloured too, it would read 0.5 here.
    EXPECT_FLOAT_EQ(image->Tint.b, 1);  // untouched
  }
  // A reset goes to the start of the gradient, red, not to the tint from before: an image begins
  // with blue at 1 and must read 0 now. The scaler, by contrast, returns to what the node had.
  changer->ResetValues();
  const Color r = sprite ? sprite->Tint : image->Tint;
  EXPECT_FLOAT_EQ(r.r, 1);
  EXPECT_FLOAT_EQ(r.b, 0);
}

INSTANTIATE_TEST_SUITE_P(SpriteColorChanger, SpriteColorCases,
                         ::testing::Values(Paint::Sprite, Paint::Image, Paint::Both, Paint::None));

}  // namespace
