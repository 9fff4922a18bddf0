/*
 * One constant table ties operation names, keys and help texts to plain functions that all take an
 * argument text and answer whether they could run. While the component is enabled, the rows are
 * registered with the ShortcutsManager under it as owner, by exact name or by prefix, and leave
 * together when it is disabled. Find and ForKey read the same table without the manager, so they
 * work before any scene exists. The functions look up their manager or settings at the moment of
 * the call and answer false when it is missing.
 */
#include "app/DebugOperations.h"

#include "app/Game.h"
#include "ads/AdsManager.h"
#include "ads/AdsMediationConfig.h"
#include "core/ConfigSections.h"
#include "core/debug/DebugVariablesEditor.h"
#include "app/KickDemo.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/debug/ShortcutsManager.h"
#include "ui/menus/MenuManager.h"

namespace tilefall {

using VantrelSDKSlim::AdsManagerBase;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::MenuManager;
using VantrelSDKSlim::ShortcutsManager;

namespace {

// The answer says only that a game manager was there to call. Whatever the call itself returns is
// dropped.
template <class F>
bool WithGame(F&& call) {
  GameManagerBase* gm = GameManagerBase::Instance();
  if (!gm) return false;
  call(*gm);
  return true;
}

// The general case has no body, so a row built on something other than a plain method without
// arguments fails to compile.
template <class M>
struct MemberOf;
// Takes the class out of the method pointer's type. That is the class which declares the method,
// so for an inherited method Instance() is asked of the base class.
template <class C, class R>
struct MemberOf<R (C::*)()> {
  using Class = C;
};

// A manager's method without arguments, called on the scene's instance: an operation of any
// singleton manager is then one row.
template <auto Method>
bool OnManager(std::string_view) {
  auto* manager = MemberOf<decltype(Method)>::Class::Instance();
  if (!manager) return false;
  (manager->*Method)();
  // True means the method was called; its own result, if it has one, is not looked at.
  return true;
}

bool GameOverNoRevive(std::string_view) {
  return WithGame([](GameManagerBase& gm) { gm.GameOver(true); });
}

bool GameOverMayRevive(std::string_view) {
  return WithGame([](GameManagerBase& gm) { gm.GameOver(false); });
}

bool BeginKickDemo(std::string_view) { return KickDemo::Begin(); }

// True means a showing object was found and the tap queued, not that the object has reacted to it
// yet.
bool Tap(std::string_view name) { return TapInterfaceObject(name, DebugOperations::kTapFingerId); }

// Only screens the menu registry holds: the menu would record any other name as opened, which
// is not what a developer asking for a screen means.
bool OpenScreen(std::string_view name) {
  MenuManager* menus = MenuManager::Instance();
  if (!menus || !menus->HasMenuScreen(name)) return false;
  menus->OpenMenuScreen(name);
  return true;
}

bool CloseScreen(std::string_view name) {
  MenuManager* menus = MenuManager::Instance();
  // The registry is asked first, so GetMenuScreen is never called with a name the menu does not
  // hold.
  const auto* screen = menus && menus->HasMenuScreen(name) ? menus->GetMenuScreen(name) : nullptr;
  // A registered screen that is not showing counts as a failure, so a Close: given to --at too
  // early or too late is reported.
  if (!screen || !screen->Node()->ActiveSelf()) return false;
  menus->CloseMenuScreen(name);
  return true;
}

bool ToggleGameLoopButtons(std::string_view) {
  auto* debug = VantrelSDKSlim::ConfigSections::Get<VantrelSDKSlim::DebugVariablesEditor>();
  return debug && debug->ToggleGameLoopButtons();
}

bool ToggleMediationTester(std::string_view) {
  auto* debug = VantrelSDKSlim::ConfigSections::Get<VantrelSDKSlim::DebugVariablesEditor>();
  return debug && debug->ToggleMediationTester();
}

bool ToggleDummyAds(std::string_view) {
  auto* settings = VantrelSDKSlim::ConfigSections::Get<VantrelSDKSlim::AdsMediation>();
  if (!settings) return false;
  settings->ToggleForceUseDummyAdsOnDevice();
  return true;
}

// Coins into the store at once, as a payout would leave them (whole positive amounts only).
bool AddCoins(std::string_view amount) {
  // The text is read digit by digit: "250" gives 2, 25, then 250. A sign, a space or a decimal
  // point ends in false.
  int n = 0;
  for (char c : amount) {
    // The limit is tested before the multiplication. At exactly 100,000,000 one more digit is
    // still taken, giving at most 1,000,000,009, which fits a 32-bit int; the digit after that is
    // refused.
    if (c < '0' || c > '9' || n > 100'000'000) return false;
    n = n * 10 + (c - '0');
  }
  // An empty argument leaves n at 0 and is refused here together with "0".
  if (n <= 0 || VantrelSDKSlim::StorageManager::IsInstanceNull()) return false;
  VantrelSDKSlim::StorageManager* storage = VantrelSDKSlim::StorageManager::Instance();
  storage->SetCoinsAmount(storage->CoinsAmount() + n);
  return true;
}

// The consent screen only a first start with the ads' consent check would show.
bool OpenConsentScreen(std::string_view) { return OpenScreen("Screen_GDPR"); }

// Rows are tried from the top, so a key bound twice would run only its first row. Functions of
// rows without an argument ignore the text they are given. "Open:Screen_GDPR" is a plain row of
// its own beside the "Open:" prefix, which lets it carry a key.
constexpr DebugOperation kTable[] = {
    {"StartGame", "", 's', "start the level", &OnManager<&GameManagerBase::StartGame>},
    {"ResetGame", "", 0, "reset the game to the start screen", &OnManager<&GameManagerBase::ResetGame>},
    {"GameOver", "", 0, "lose the level, no revive", &GameOverNoRevive},
    {"GameOver(false)", "", 0, "lose the level, a revive if any are left", &GameOverMayRevive},
    {"LevelCompleted", "", 0, "win the level", &OnManager<&GameManagerBase::LevelCompleted>},
    {"LevelContinue", "", 0, "play on after a revive", &OnManager<&GameManagerBase::LevelContinue>},
    {"SimulateLevelCompleted", "", 'c', "win the level (started first if need be)",
     &OnManager<&GameManagerBase::SimulateLevelCompleted>},
    {"SimulateLevelFailedWithRevive", "", 'v', "lose the level with a revive offered",
     &OnManager<&GameManagerBase::SimulateLevelFailedWithRevive>},
    {"SimulateLevelFailed", "", 'f', "lose the level, no revive (started first if need be)",
     &OnManager<&GameManagerBase::SimulateLevelFailed>},
    {"SimulatePrevLevel", "", 'p', "go to the previous level", &OnManager<&GameManagerBase::SimulatePrevLevel>},
    {"SimulateNextLevel", "", 'n', "go to the next level", &OnManager<&GameManagerBase::SimulateNextLevel>},
    {"SimulateResetLevel", "", 'l', "restart the level", &OnManager<&GameManagerBase::SimulateResetLevel>},
    {"SimulateResetGame", "", 'g', "reset the game", &OnManager<&GameManagerBase::SimulateResetGame>},
    // The names the registry's developer buttons forward to.
    {"Level Complete", "", 0, "SimulateLevelCompleted, for a developer button",
     &OnManager<&GameManagerBase::SimulateLevelCompleted>},
    {"Level Failed With Revive", "", 0, "SimulateLevelFailedWithRevive, for a developer button",
     &OnManager<&GameManagerBase::SimulateLevelFailedWithRevive>},
    {"Level Failed", "", 0, "SimulateLevelFailed, for a developer button",
     &OnManager<&GameManagerBase::SimulateLevelFailed>},
    {"KickDemo", "", 'k', "a runner charges a bot on the grid", &BeginKickDemo},
    {"Tap:", "NAME", 0, "tap the interface object of that name", &Tap},
    {"Open:Screen_GDPR", "", 'o', "open the consent screen", &OpenConsentScreen},
    {"Open:", "NAME", 0, "open the registered screen of that name", &OpenScreen},
    {"Close:", "NAME", 0, "close the open screen of that name", &CloseScreen},
    {"ShowInterstitialTimedBased_Debug", "", 0, "ask the pacing for a time-based interstitial",
     &OnManager<&AdsManagerBase::ShowInterstitialTimedBased_Debug>},
    {"ShowInterstitialNormal_Debug", "", 0, "ask the pacing for a level-completed interstitial",
     &OnManager<&AdsManagerBase::ShowInterstitialNormal_Debug>},
    {"ShowRewardVideo_Debug", "", 0, "show a reward video (placement \"Debug\", nothing paid)",
     &OnManager<&AdsManagerBase::ShowRewardVideo_Debug>},
    {"AddCoins:", "N", 0, "add N coins to the store", &AddCoins},
    {"ShowMediationDebugPanel", "", 0, "open the mediation debug panel (the ad units and their states)",
     &OnManager<&AdsManagerBase::ShowMediationDebugPanel>},
    {"ToggleGameLoopButtons", "", 'b', "show or hide the game-loop buttons overlay", &ToggleGameLoopButtons},
    {"ToggleMediationTester", "", 'm', "show or hide the mediation tester overlay", &ToggleMediationTester},
    {"ToggleDummyAds", "", 0, "switch dummy ads (placeholder ad screens) on or off", &ToggleDummyAds},
};

}  // namespace

std::span<const DebugOperation> DebugOperations::Table() { return kTable; }

// Exact names go first: "Open:Screen_GDPR" finds its own row, while another screen name after
// "Open:" falls to the prefix row. A bare "Open:" finds nothing, because a prefix needs at least
// one character after it.
const DebugOperation* DebugOperations::Find(std::string_view operation) {
  for (const DebugOperation& op : kTable)
    if (!op.TakesArgument() && op.Name == operation) return &op;
  // The longest prefix wins, as in the shortcuts manager.
  const DebugOperation* best = nullptr;
  for (const DebugOperation& op : kTable)
    if (op.TakesArgument() && operation.size() > op.Name.size() && operation.starts_with(op.Name) &&
        (!best || op.Name.size() > best->Name.size()))
      best = &op;
  return best;
}

const DebugOperation* DebugOperations::ForKey(char key) {
  // Rows without a key store 0, so without this test a key of 0 would return the first of them,
  // ResetGame.
  if (key == 0) return nullptr;
  for (const DebugOperation& op : kTable)
    if (op.Key == key) return &op;
  return nullptr;
}

void DebugOperations::OnEnable() {
  ShortcutsManager* shortcuts = ShortcutsManager::Instance();
  // With no manager at this moment nothing is registered, and it is not tried again until the
  // component is next enabled.
  if (!shortcuts) return;
  for (const DebugOperation& op : kTable) {
    // Prefix rows pass on the text after the prefix through their function's argument. `this`
    // marks each entry's owner, which OnDisable needs to take them out again.
    if (op.TakesArgument())
      shortcuts->RegisterPrefix(this, std::string(op.Name), op.Action);
    else
      shortcuts->Register(this, std::string(op.Name), ShortcutsManager::Action(op.Action));
  }
}

void DebugOperations::OnDisable() {
  // The manager may already be gone when a scene is taken down; then there is nothing left to
  // unregister.
  if (!ShortcutsManager::IsInstanceNull()) ShortcutsManager::Instance()->UnregisterAll(this);
}

}  // namespace tilefall
