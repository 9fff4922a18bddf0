#include "app/AutoplayAgent.h"

#include <algorithm>
#include <cmath>

#include "app/Game.h"
#include "engine/time/Time.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_LevelFailedwithRevive.h"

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
#include "app/Game.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "core/MenuScreens.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Random.h"
#include "shop/ShopManager.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_Shop.h"
#include "ui/widgets/shop/ShopTab.h"
#include "ui/screens/Screen_LevelCompleted.h"
#include "ui/widgets/buttons/Button_ClaimMoney_RV_1.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"

namespace tilefall {

namespace {

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }

// A tile that has not dropped (it is drawn at the grid's height).
bool Standing(const Platform& tile) { return tile.Node()->Position().y > -0.2f; }

}  // namespace

namespace {
constexpr const char* kReviveScreen = "Screen_LevelFailedwithRevive";
constexpr const char* kFailedScreen = "Screen_LevelFailed";
constexpr float kTapRetry = 1.0f;  // a tap that did not act (swallowed by a fade) comes again
}  // namespace

void AutoplayAgent::Start() {
  // Seeded from the game's source without a draw from it.
  const engine::Random::State state = engine::Random::Global().GetState();
  m_Random.Seed((static_cast<uint64_t>(state.Words[0]) << 32 | state.Words[1]) ^ 0x5eed'a907'0b5c'4e11ULL);
}

void AutoplayAgent::OnDisable() { release(); }

AutoplayAgent::SkillEffects AutoplayAgent::EffectsOf(float skill) {
  const float s = std::clamp(skill, 0.0f, 1.0f);
  return {1.1f * (1 - s), 0.6f * (1 - s), 0.3f + 0.7f * s};
}

bool AutoplayAgent::playEndScreens() {
  const VantrelSDKSlim::MenuManager* menus = VantrelSDKSlim::MenuManager::Instance();
  const bool revive = menus && menus->HasMenuScreen(kReviveScreen) && menus->IsScreenOpened(kReviveScreen);
  const bool failed = menus && menus->HasMenuScreen(kFailedScreen) && menus->IsScreenOpened(kFailedScreen);
  if (!revive) {
    m_ReviveChoice = eReviveChoice::None;
    m_VideoTapped = false;
  }
  if (!revive && !failed) {
    m_ScreenShown = m_NextTap = 0;
    return false;
  }
  release();
  const engine::Time* time = engine::Time::Current();
  m_ScreenShown += time ? time->UnscaledDeltaTime() : 0.0f;
  if (m_NextTap < EndScreenDelay) m_NextTap = EndScreenDelay;
  if (revive) {
    playRevive();
  } else if (m_ScreenShown >= m_NextTap) {
    m_NextTap = m_ScreenShown + kTapRetry;
    TapInterfaceObject("Tap To Restart", kTapFingerId);
  }
  return true;
}

void AutoplayAgent::playRevive() {
  const Screen_LevelFailedwithRevive* screen =
      VantrelSDKSlim::MenuManager::Instance()->GetMenuScreen<Screen_LevelFailedwithRevive>();
  if (!screen || screen->IsDecided()) return;
  if (m_ReviveChoice == eReviveChoice::None) {
    // One draw per fall, whatever is then available, so the sequence of choices is the seed's.
    const float u = m_Random.Value01Exclusive();
    m_ReviveChoice = u < ReviveVideoShare                                     ? eReviveChoice::Video
                     : u < ReviveVideoShare + (1 - ReviveVideoShare) * RunOutShare ? eReviveChoice::RunOut
                                                                                  : eReviveChoice::NoThanks;
  }
  if (m_ReviveChoice == eReviveChoice::RunOut || m_ScreenShown < m_NextTap) return;
  const VantrelSDKSlim::ExtendedButton_RV* video = screen->m_ReviveButton.Get();
  if (m_ReviveChoice == eReviveChoice::Video) {
    if (m_VideoTapped) {
      // The video is on; once it has failed the ring runs again and the player declines.
      if (screen->IsCountdownRunning()) m_ReviveChoice = eReviveChoice::NoThanks;
      return;
    }
    if (video && video->IsInteractable()) {
      m_VideoTapped = TapInterfaceObject("Revive Button", kTapFingerId);
      m_NextTap = m_ScreenShown + kTapRetry;
      return;
    }
    m_ReviveChoice = eReviveChoice::NoThanks;  // no video to be had
  }
  const VantrelSDKSlim::ExtendedButton_FadeAnim* noThanks = screen->m_NoThanks.Get();
  if (noThanks && noThanks->IsInteractable()) {
    m_NextTap = m_ScreenShown + kTapRetry;
    TapInterfaceObject("No Thanks Button", kTapFingerId);
  }
}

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

namespace {

// The first tab, by its place in the row, whose price the coins reach and which still has a
// random-unlock item the level allows; -1 when there is none.
int AffordableTab(std::vector<VantrelSDKSlim::Shop::eItemRarity>& rarities) {
  using namespace VantrelSDKSlim::Shop;
  if (ShopManager::IsInstanceNull() || VantrelSDKSlim::StorageManager::IsInstanceNull()) return -1;
  const ShopManager* shop = ShopManager::Instance();
  const ShopData* data = shop->GetShopData(eItemType::Skin);
  if (!data) return -1;
  rarities.assign(data->UsedRarity().begin(), data->UsedRarity().end());  // kept: no allocation once grown
  auto order = [data](eItemRarity r) {
    const UniqueTabData* tab = data->ShopTabData().Tabs.Find(r);
    return tab ? tab->Order : 0;
  };
  // By tab order, ties as listed: an insertion sort is stable without a stable sort's buffer.
  for (size_t i = 1; i < rarities.size(); ++i)
    for (size_t j = i; j > 0 && order(rarities[j - 1]) > order(rarities[j]); --j) std::swap(rarities[j - 1], rarities[j]);
  const int coins = shop->CoinsAmount();
  const int level = VantrelSDKSlim::StorageManager::Instance()->CurrentLevel();
  for (size_t k = 0; k < rarities.size(); ++k) {
    const UniqueTabData* tab = data->ShopTabData().Tabs.Find(rarities[k]);
    if (tab && tab->RandomSkinCost > 0 && coins >= tab->RandomSkinCost &&
        HasRandomUnlockCandidate(data->GetItemsByRarity(rarities[k]), level))
      return static_cast<int>(k);
  }
  return -1;
}

const engine::Button* ShownButtonUnder(const engine::SceneNode* node, std::string_view name) {
  if (!node->IsAlive() || !node->ActiveSelf()) return nullptr;
  if (node->Name() == name)
    if (const auto* b = node->GetComponent<engine::Button>()) return b;
  for (int i = 0; i < node->ChildCount(); ++i)
    if (const engine::Button* b = ShownButtonUnder(node->GetChild(i), name)) return b;
  return nullptr;
}

// The button of that name that is showing, or none; a walk of the shown nodes, no list built.
const engine::Button* ShownButton(std::string_view name) {
  const engine::Scene* scene = engine::Scene::Current();
  for (int i = 0; scene && i < scene->RootCount(); ++i)
    if (const engine::Button* b = ShownButtonUnder(scene->GetRoot(i), name)) return b;
  return nullptr;
}

bool ScreenOpen(std::string_view name) {
  const VantrelSDKSlim::IMenuScreens* screens = VantrelSDKSlim::IMenuScreens::Current();
  return screens && screens->IsScreenOpened(name);
}

}  // namespace

bool AutoplayAgent::visitShop() {
  constexpr int kFinger = kFingerId + 1;
  constexpr int kGiveUp = 60 * 30;  // frames: a visit that cannot finish is abandoned
  if (m_Visit != eShopVisit::None && ++m_VisitFrames > kGiveUp) m_Visit = eShopVisit::Leaving;
  switch (m_Visit) {
    case eShopVisit::None: {
      // A game reset shows the start screen without opening it anew: look for the button itself.
      if (m_ShopDecided || !ShownButton("Shop Button")) return false;
      m_ShopDecided = true;
      m_Tab = AffordableTab(m_Rarities);
      if (m_Tab < 0 || !m_Random.Bool()) return false;
      if (!TapInterfaceObject("Shop Button", kFinger)) return false;
      m_Visit = eShopVisit::Opening;
      m_VisitFrames = 0;
      return true;
    }
    case eShopVisit::Opening:
      if (!ScreenOpen(Screen_Shop::kName)) return true;
      TapInterfaceObject("Tab " + std::to_string(m_Tab + 1) + " Button", kFinger);
      m_Visit = eShopVisit::Buying;
      return true;
    case eShopVisit::Buying: {
      const auto* button = ShownButton("Unlock Cash Random Button");
      if (!button || !button->Interactable) return true;
      TapInterfaceObject("Unlock Cash Random Button", kFinger);
      m_Visit = eShopVisit::Waiting;
      m_SawUnlocking = false;
      m_WaitFrames = 0;
      return true;
    }
    case eShopVisit::Waiting: {
      // The tap lands in a later frame; then the hops run until the unlock.
      const auto* menus = VantrelSDKSlim::MenuManager::Instance();
      const auto* shop = menus ? menus->GetMenuScreen<Screen_Shop>() : nullptr;
      const bool unlocking = shop && shop->IsUnlocking();
      m_SawUnlocking = m_SawUnlocking || unlocking;
      if (unlocking || (!m_SawUnlocking && ++m_WaitFrames < 30)) return true;
      m_Visit = eShopVisit::Leaving;
      return true;
    }
    case eShopVisit::Leaving:
      if (ScreenOpen(Screen_Shop::kName)) {
        TapInterfaceObject("CloseButton", kFinger);
        m_Visit = eShopVisit::None;
      } else {
        m_Visit = eShopVisit::None;
      }
      return true;
  }
  return false;
}

void AutoplayAgent::Update() {
  if (playLevelCompleted()) {
    release();
    return;
  }
  LevelManager* level = LevelManager::Instance();
  const VantrelSDKSlim::GameManagerBase* gm = VantrelSDKSlim::GameManagerBase::Instance();
  if (gm && gm->GameState == VantrelSDKSlim::eGameState::Idle) {
    release();
    visitShop();
    return;
  }
  m_ShopDecided = false;
  m_Visit = eShopVisit::None;
  Player* player = level ? level->Player() : nullptr;
  const engine::Rigidbody* body = player ? player->Body() : nullptr;
  if (playEndScreens()) return;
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
  bool holes = false;
  for (const auto& tile : level->m_Platforms)
    if (tile) {
      rim = std::max({rim, std::fabs(tile->Node()->Position().x), std::fabs(tile->Node()->Position().z)});
      holes |= !Standing(*tile);
    }
  const float limit = std::max(0.5f, rim + 0.5f - EdgeMargin);
  auto inside = [limit](engine::Vec3 p) { return engine::Vec3{std::clamp(p.x, -limit, limit), 0, std::clamp(p.z, -limit, limit)}; };

  // The billboard shows the target: go to the nearest standing tile with that picture (or, on a
  // misjudged reveal, to another one), once the agent has noticed it.
  const Billboard* board = level->m_Billboard.Get();
  const engine::SpriteRenderer* shown = board ? board->m_Image.Get() : nullptr;
  const engine::Time* clock = engine::Time::Current();
  const double now = clock ? clock->UnscaledTime() : 0;
  const SkillEffects skill = EffectsOf(Skill);
  if (!shown || !shown->HasSprite()) {
    m_Revealed = false;
    m_ChosenTile = -1;
  } else if (!m_Revealed) {
    // One set of draws per reveal, whatever follows, so the sequence is the seed's.
    m_Revealed = true;
    m_RevealedAt = now;
    m_Reaction = skill.ReactionSeconds * m_Random.Range(0.5f, 1.5f);
    m_Misjudge = m_Random.Value01Exclusive() < skill.MisjudgeShare;
    m_ChosenTile = -1;
  }
  if (m_Revealed && now - m_RevealedAt >= m_Reaction) {
    std::vector<std::pair<float, int>>& matching = m_Matching;  // distance, tile index; kept, no allocation
    matching.clear();
    for (size_t i = 0; i < level->m_Platforms.size(); ++i) {
      const auto& tile = level->m_Platforms[i];
      if (!tile || !Standing(*tile) || !tile->m_PlatformImage || tile->m_PlatformImage->Sprite != shown->Sprite) continue;
      matching.emplace_back(engine::Vec3::Distance(Flat(tile->Node()->Position()), me), static_cast<int>(i));
    }
    if (matching.empty()) {
      release();
      return;
    }
    // Nearest first, ties in tile order (the order they were listed in): a stable sort's result
    // without its buffer.
    std::sort(matching.begin(), matching.end(),
              [](const auto& a, const auto& b) { return a.first < b.first || (a.first == b.first && a.second < b.second); });
    const bool stillThere = std::any_of(matching.begin(), matching.end(), [&](const auto& m) { return m.second == m_ChosenTile; });
    if (!stillThere) {
      // A misjudged reveal takes the next-nearest matching tile, when there is one.
      m_ChosenTile = matching[m_Misjudge && matching.size() > 1 ? 1 : 0].second;
    }
    const Platform* best = level->m_Platforms[static_cast<size_t>(m_ChosenTile)].Get();
    const float bestDistance = engine::Vec3::Distance(Flat(best->Node()->Position()), me);
    m_Aim = Flat(best->Node()->Position());
    if (bestDistance < ArriveRadius) release();
    else press(m_Aim - me);
    return;
  }

  // A weaker agent spends some of the time waiting rather than charging: one draw per period.
  if (now >= m_NextDecision) {
    m_NextDecision = now + 1.0;
    m_Charging = m_Random.Value01Exclusive() < skill.ChargeShare;
  }
  // While tiles are down, a charge would run off the safe tile into a hole: a person waits.
  if (!m_Charging || holes) {
    release();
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
