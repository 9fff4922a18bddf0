/*
 * Stages a kick between a pooled bot and a runner made from a registered prefab. Begin reaches the
 * enabled component through s_Instance; begin() clears the last run, places the pair and starts
 * the countdown in m_Wait. Update runs that down and calls Chase once, after which the runner
 * steers itself in FixedUpdate until its target is kicked or dead. The prefab must be registered
 * before Begin, or nothing is spawned.
 */
#include "app/KickDemo.h"

#include <string>

#include "core/GameManagerBase.h"
#include "core/pools/PoolManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberFormat.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "gameplay/bots/Bot.h"
#include "gameplay/characters/CharacterAuthoring.h"
#include "gameplay/level/LevelManager.h"

namespace tilefall {

namespace {
// The runner waits for both bodies to land, then charges from this far away.
constexpr float kLandingWait = 0.8f;
// Applied along x, towards the centre: a bot at x = 1 gets its runner at -1.2, one at x = -1 at
// 1.2. At the default Speed of 4.5 the gap takes at most about half a second to cross.
constexpr float kRunUp = 2.2f;
}  // namespace

// Only sets up the charge; FixedUpdate steers for as long as m_Chased is set.
void DemoRunner::Chase(Character* target) {
  m_Chased = target;
  setKickValue(DemoKickValue);
  MoveSpeed = Speed;
  StartMoving();
}

void DemoRunner::FixedUpdate() {
  engine::Rigidbody* body = Body();
  Character* chased = m_Chased.Get();
  // The hit ends the chase: the target is dropped so that steering stops, and the sideways speed
  // is cleared while the vertical speed is kept.
  if (chased && (chased->IsKicked() || chased->IsDead())) {
    m_Chased = {};
    StopMoving();
    if (body) body->SetVelocity({0, body->Velocity().y, 0});
  } else if (chased && body && chased->Body() && !IsDead() && !IsKicked()) {
    // Height is left out so the run stays level: an offset of (3, -1, 4) gives the direction (0.6,
    // 0, 0.8) and, at speed 4.5, a velocity of 2.7 in x and 3.6 in z.
    engine::Vec3 to = chased->Body()->Position() - body->Position();
    to.y = 0;
    const engine::Vec3 dir = to.Normalized();
    body->SetVelocity({dir.x * Speed, body->Velocity().y, dir.z * Speed});
    body->SetRotation(engine::Quat::LookRotation(dir));
  }
  Character::FixedUpdate();
}

// The builder captures copies of the skins and the figure, so it can run after the caller's own
// are gone.
void RegisterDemoRunnerPrefab(const std::vector<VantrelSDKSlim::SkinTemplate>& skins, const FigureLook& figure) {
  engine::PrefabRegistry::Register({"Demo Runner", [skins, figure](engine::Scene& s, engine::SceneNode* p) {
                                      return BuildCharacter<DemoRunner>(s, p, "Demo Runner", true, skins, figure);
                                    }});
}

bool KickDemo::Begin() {
  KickDemo* demo = s_Instance.Get();
  return demo && demo->begin();
}

void KickDemo::OnEnable() {
  s_Instance = this;
  VantrelSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.Add(this, &KickDemo::onGameReset);
}

void KickDemo::OnDisable() {
  VantrelSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.Remove(this, &KickDemo::onGameReset);
}

// Destroys the runner but only forgets the victim, which came from the pool. Zeroing m_Wait also
// cancels a charge that has not begun.
void KickDemo::onGameReset() {
  if (DemoRunner* runner = m_Runner.Get()) GetScene()->Destroy(runner->Node());
  m_Runner = {};
  m_Victim = {};
  m_Wait = 0;
}

// The pool and the prefab are checked before the reset, so failing there leaves a running demo as
// it was.
bool KickDemo::begin() {
  VantrelSDKSlim::PoolManager* pools = VantrelSDKSlim::PoolManager::Instance();
  const engine::Prefab* runnerPrefab = engine::PrefabRegistry::Find("Demo Runner");
  if (!pools || !runnerPrefab) return false;
  onGameReset();
  engine::SceneNode* victimNode = pools->Dequeue(ePoolType::Bot_DefaultTheme);
  Bot* victim = victimNode ? victimNode->GetComponent<Bot>() : nullptr;
  if (!victim) return false;
  // On the tile nearest the grid's centre (an even grid has a gap there).
  engine::Vec3 spot{0, 1, 0};
  // Larger than any distance expected on the grid, so the first tile is taken; among equally near
  // tiles the first one stays. With no tile at all the spot remains (0, 1, 0).
  float best = 1e9f;
  if (LevelManager* level = LevelManager::Instance())
    for (const auto& tile : level->m_Platforms)
      if (tile && tile->Node()->Position().Length() < best) {
        best = tile->Node()->Position().Length();
        spot = tile->Node()->Position() + engine::Vec3{0, 1, 0};
      }
  victim->Initialize(spot);
  engine::SceneNode* runnerNode = GetScene()->Instantiate(*runnerPrefab);
  auto* runner = runnerNode ? runnerNode->GetComponent<DemoRunner>() : nullptr;
  if (!runner) return false;
  // From the neighbouring tile on the side nearer the centre.
  runner->Initialize(spot + engine::Vec3{spot.x > 0 ? -kRunUp : kRunUp, 0, 0});
  m_Victim = victim;
  m_Runner = runner;
  m_Wait = kLandingWait;
  if (engine::Log::TraceEnabled()) {
    const engine::Culture& c = engine::Culture::Invariant();
    engine::Log::Trace("kick demo: a runner charges a bot standing at (" + engine::FormatNumber(spot.x, "0.0", c) +
                       ", " + engine::FormatNumber(spot.z, "0.0", c) + ")");
  }
  return true;
}

// A wait of zero or less means idle, so the charge starts once, on the frame that uses up the
// wait. Unscaled time keeps the delay independent of the time scale.
void KickDemo::Update() {
  if (m_Wait <= 0) return;
  m_Wait -= engine::Time::Current()->UnscaledDeltaTime();
  if (m_Wait > 0) return;
  Character* victim = m_Victim.Get();
  DemoRunner* runner = m_Runner.Get();
  if (!victim || !runner || !victim->Body()) return;
  runner->Chase(victim);
}

}  // namespace tilefall
