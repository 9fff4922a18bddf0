// The autoplay agent: a fair player. Each frame it looks at what the screen shows (the
// billboard's picture, the tiles' pictures and where everyone stands) and answers with touches
// through the same input a person uses: it runs to the nearest tile showing the target once
// the billboard reveals it and waits there, and while no target is shown it charges the bot
// nearest the water to knock it off. After a fall it plays the end screens through their
// buttons, as a person would, a moment after each has opened: on the revive screen it takes the
// video (when one is available) in about ReviveVideoShare of the falls, else declines with "No
// Thanks" or lets the ring run out; on the level-failed screen it taps "Tap To Restart". Its
// choices come from its own source, seeded from the game's at its start without drawing from
// it, so the play's own draws stay as they were. Between levels, when it can pay for a random
// unlock, it goes to the shop about half the times (a draw from that same source) and buys one
// in a tab it can afford.
// On the level-complete screen it taps its buttons: in about half the wins (a draw from the same
// source per win) the video claim when a video is available, else "No Thanks"; at a full skin
// fill the skin for a video when one is available, else "Lose Skin".
// Its Skill (0..1) is how well it plays: a weaker agent notices the revealed target later (it goes
// on with what it was doing), more often heads for a matching tile that is not the nearest, and
// charges the bots less often. Those draws come from the same source.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/Random.h"
#include "engine/scene/Component.h"
#include "shop/ShopTypes.h"

namespace tilefall {

class AutoplayAgent : public engine::Component {
 public:
  static constexpr int kFingerId = 5;  // a finger the mouse and touch screens never use
  float ArriveRadius = 0.35f;         // on the tile: stop running
  float EdgeMargin = 0.6f;            // never aim closer than this to the grid's rim

  static constexpr int kTapFingerId = 6;  // taps on the end screens
  float EndScreenDelay = 0.6f;            // real seconds between a screen's opening and a tap
  float ReviveVideoShare = 0.5f;          // falls in which it takes the revive video
  float RunOutShare = 0.2f;               // of the other falls, those in which it lets the ring run out
  static constexpr float kDefaultSkill = 0.6f;
  float Skill = kDefaultSkill;

  // What the skill makes of the agent's play.
  struct SkillEffects {
    float ReactionSeconds;  // mean delay between the target's reveal and the run to it
    float MisjudgeShare;    // reveals on which it picks a matching tile other than the nearest
    float ChargeShare;      // decision periods in which it charges a bot rather than waiting
  };
  static SkillEffects EffectsOf(float skill);

  enum class eReviveChoice { None, Video, NoThanks, RunOut };

  void Start() override;
  void OnDisable() override;
  void Update() override;
  // The choice made for the revive screen on view (None while none is).
  eReviveChoice ReviveChoice() const { return m_ReviveChoice; }

  // What it decided in the last frame, for tests.
  bool IsPressing() const { return m_Pressing; }
  engine::Vec3 Aim() const { return m_Aim; }

 private:
  enum class eShopVisit { None, Opening, Buying, Waiting, Leaving };
  // One step of a shop visit per frame; true while the visit keeps the agent busy.
  bool visitShop();
  void press(engine::Vec3 direction);
  void release();
  // True while an end screen of a lost level is on view (and plays it).
  bool playEndScreens();
  void playRevive();

  engine::Random m_Random;
  std::vector<std::pair<float, int>> m_Matching;  // the matching tiles of a reveal
  std::vector<VantrelSDKSlim::Shop::eItemRarity> m_Rarities;  // the shop's tabs in their order
  eReviveChoice m_ReviveChoice = eReviveChoice::None;
  bool m_VideoTapped = false;
  float m_ScreenShown = 0;  // real seconds the screen has been open
  float m_NextTap = 0;      // the same, when the next tap may come
  // Plays the level-complete screen while it is up; false when it is not.
  bool playLevelCompleted();

  bool m_Pressing = false;
  int m_IdlePress = 0;  // frames pressed without the player running
  engine::Vec2 m_Base{};
  engine::Vec3 m_Aim{};
  // The target on view and how the agent took it: when it reacts, and which tile it chose.
  bool m_Revealed = false;  // the billboard shows a target the agent has seen
  double m_RevealedAt = 0;
  float m_Reaction = 0;
  bool m_Misjudge = false;
  int m_ChosenTile = -1;  // index into the level's tiles; -1 while none is chosen
  double m_NextDecision = 0;  // when the next charge-or-wait draw comes
  bool m_Charging = true;
  eShopVisit m_Visit = eShopVisit::None;
  bool m_ShopDecided = false;  // whether to visit was drawn for this stay on the start screen
  int m_Tab = 0;               // the tab to buy in, by its place in the row
  int m_VisitFrames = 0;
  int m_WaitFrames = 0;
  bool m_SawUnlocking = false;

  // The level-complete screen: one draw per showing, and the taps made on it.
  bool m_OnScreen = false;
  bool m_WantsVideo = false;
  bool m_TriedVideo = false;
  double m_LastTap = -1e9;
  double m_ShownAt = -1;
  float m_VideoAfter = 0;  // real seconds into the showing before a wanted video is asked for
};

}  // namespace tilefall
