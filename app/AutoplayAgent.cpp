#include "app/AutoplayAgent.h"

#include <algorithm>
#include <cmath>

#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneNode.h"
#include "gameplay/level/LevelManager.h"
#include "app/Game.h"
#include "engine/time/Time.h"
#include "input/InputManager.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_LevelCompleted.h"
#include "ui/widgets/buttons/Button_ClaimMoney_RV_1.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"

namespace tilefall {

namespace {

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }

// A tile that has not dropped (it is drawn at the grid's height).
bool Standing(const Platform& tile) { return tile.Node()->Position().y > -0.2f; }

}  // namespace

// Its own source, seeded from the run's seed without drawing from it: the game's draws stay
// where they were.
void AutoplayAgent::Start() {
  const engine::Random::State state = engine::Random::Global().GetState();
  uint64_t seed = 0x9e3779b97f4a7c15ULL;
  for (uint32_t word : state.Words) seed = (seed ^ word) * 0x100000001b3ULL;
  m_Random.Seed(seed);
}

void AutoplayAgent::OnDisable() { release(); }

bool AutoplayAgent::playLevelCompleted() {
  using VantrelSDKSlim::MenuManager;
  MenuManager* menus = MenuManager::IsInstanceNull() ? nullptr : MenuManager::Instance();
  auto* screen = menus ? menus->GetMenuScreen<Screen_LevelCompleted>() : nullptr;
  const bool up = screen && screen->Node()->ActiveInHierarchy() && menus->IsScreenOpened("Screen_LevelCompleted");
  if (!up) {
    m_OnScreen = false;
    m_ShownAt = -1;
    return false;
  }
  if (!m_OnScreen) {  // a new showing: one draw decides whether a video is wanted
    m_OnScreen = true;
    m_WantsVideo = m_Random.Bool();
    m_TriedVideo = false;
    // A person taps somewhere in the needle's swing, not always at the same point of it.
    m_VideoAfter = m_Random.Range(1.2f, 4.0f);
  }
  const engine::Time* time = engine::Time::Current();
  const double now = time ? time->UnscaledTime() : 0;
  if (m_ShownAt < 0) m_ShownAt = now;
  const VantrelSDKSlim::Button_ClaimMoney_RV_1* claim = screen->m_ClaimRV.Get();
  // A tap that found nothing (a fade, an advert over the screen) comes again after a while.
  if (screen->IsDecided() || screen->IsFilling() || (claim && claim->IsAwaitingVideo()) || now - m_LastTap < 1.0)
    return true;
  auto tappable = [](const VantrelSDKSlim::ExtendedButton* b) {
    return b && b->Node()->ActiveInHierarchy() && b->IsInteractable();
  };
  const char* tap = nullptr;
  if (screen->Layout() == Screen_LevelCompleted::eLayout::FillComplete) {
    if (tappable(screen->m_GetSkinButton.Get())) tap = "Get Skin Button";
    else if (tappable(screen->m_LoseSkinButton.Get())) tap = "Lose Skin Button";
  } else if (!screen->IsSkinOffer()) {
    const VantrelSDKSlim::ExtendedButton_RV* video = claim ? claim->m_ClaimRV.Get() : nullptr;
    if (m_WantsVideo && !m_TriedVideo && tappable(video)) {
      if (now - m_ShownAt < m_VideoAfter) return true;
      tap = "Claim RV Button";
      m_TriedVideo = true;
    } else if (tappable(screen->m_NoThanksButton.Get())) {
      tap = "No Thanks Button";
    }
  }
  if (tap && TapInterfaceObject(tap, kFingerId + 1)) m_LastTap = now;
  return true;
}

void AutoplayAgent::press(engine::Vec3 direction) {
  const VantrelSDKSlim::InputManager* input = VantrelSDKSlim::InputManager::Instance();
  const float dpi = input ? input->ScreenData().FinalDPI : 320.0f;
  const VantrelSDKSlim::GameConfig* config = VantrelSDKSlim::GameConfig::Instance();
  const float radius = config ? config->Input.Joystick.Radius : 0.5f;
  if (!m_Pressing) {
    // The finger lands first; the joystick takes its base from where it lands, so the drag
    // that steers comes in the next frames.
    m_Base = {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.35f};
    engine::Input::InjectTouchDown(kFingerId, m_Base);
    m_Pressing = true;
    return;
  }
  // The joystick's x is the world's x and its y the world's z; stay inside the ring.
  const engine::Vec3 d = Flat(direction).Normalized();
  engine::Input::InjectTouchMove(kFingerId, m_Base + engine::Vec2{d.x, d.z} * (0.9f * radius * dpi));
}

void AutoplayAgent::release() {
  m_IdlePress = 0;
  if (!m_Pressing) return;
  engine::Input::InjectTouchUp(kFingerId, m_Base);
  m_Pressing = false;
}

void AutoplayAgent::Update() {
  if (playLevelCompleted()) {
    release();
    return;
  }
  LevelManager* level = LevelManager::Instance();
  const VantrelSDKSlim::GameManagerBase* gm = VantrelSDKSlim::GameManagerBase::Instance();
  Player* player = level ? level->Player() : nullptr;
  const engine::Rigidbody* body = player ? player->Body() : nullptr;
  if (!gm || gm->GameState != VantrelSDKSlim::eGameState::Playing || !body || player->IsDead() || player->IsBlockMove) {
    release();
    return;
  }
  const engine::Vec3 me = Flat(body->Position());
  // A press that did not make the player run (it landed on something over the game, such as
  // the splash) is lifted and tried again, as a person would tap again.
  if (m_Pressing && !player->IsRunning()) {
    if (++m_IdlePress > 20) {
      release();
      return;
    }
  } else {
    m_IdlePress = 0;
  }

  // The grid as drawn: the standing tiles and the rim to keep away from.
  float rim = 0;
  for (const auto& tile : level->m_Platforms)
    if (tile) rim = std::max({rim, std::fabs(tile->Node()->Position().x), std::fabs(tile->Node()->Position().z)});
  const float limit = std::max(0.5f, rim + 0.5f - EdgeMargin);
  auto inside = [limit](engine::Vec3 p) { return engine::Vec3{std::clamp(p.x, -limit, limit), 0, std::clamp(p.z, -limit, limit)}; };

  // The billboard shows the target: go to the nearest standing tile with that picture.
  const Billboard* board = level->m_Billboard.Get();
  const engine::SpriteRenderer* shown = board ? board->m_Image.Get() : nullptr;
  if (shown && shown->HasSprite()) {
    const Platform* best = nullptr;
    float bestDistance = 1e9f;
    for (const auto& tile : level->m_Platforms) {
      if (!tile || !Standing(*tile) || !tile->m_PlatformImage || tile->m_PlatformImage->Sprite != shown->Sprite) continue;
      const float d = engine::Vec3::Distance(Flat(tile->Node()->Position()), me);
      if (d < bestDistance) {
        bestDistance = d;
        best = tile.Get();
      }
    }
    if (!best) {
      release();
      return;
    }
    m_Aim = Flat(best->Node()->Position());
    if (bestDistance < ArriveRadius) release();
    else press(m_Aim - me);
    return;
  }

  // Nothing revealed: charge the bot nearest the water, from the grid's side, outwards.
  const Bot* target = nullptr;
  float outermost = -1;
  for (const auto& ref : level->m_Bots) {
    const Bot* bot = ref.Get();
    const engine::Rigidbody* b = bot ? bot->Body() : nullptr;
    if (!b || bot->IsDead() || bot->IsFall() || bot->IsFalling() || bot->IsKicked() || b->Position().y < -0.3f) continue;
    const engine::Vec3 p = Flat(b->Position());
    const float out = std::max(std::fabs(p.x), std::fabs(p.z));
    if (out > outermost) {
      outermost = out;
      target = bot;
    }
  }
  if (!target) {
    release();
    return;
  }
  const engine::Vec3 victim = Flat(target->Body()->Position());
  engine::Vec3 outward = victim.Normalized();
  if (outward.Length() < 0.5f) outward = (victim - me).Normalized();
  const engine::Vec3 behind = victim - outward * 0.9f;
  // First get between the bot and the grid's middle, then run through it towards the water.
  const bool lined = engine::Vec3::Dot((victim - me).Normalized(), outward) > 0.6f;
  m_Aim = inside(lined ? victim + outward * 0.6f : behind);
  if (engine::Vec3::Distance(m_Aim, me) < ArriveRadius && !lined) m_Aim = victim;
  press(m_Aim - me);
}

}  // namespace tilefall
