/*
 * Runs the cross-promotion window and, apart from it, a player for a downloaded promotional clip.
 * The level events drive the window: wins and losses raise two counters, a level load decides
 * whether show slides the window in, and a level start hides it. SetWindow is the one place that
 * draws an app and a tag line, and the store buttons look up the drawn app when tapped.
 * VideoAdPlayer works in three steps: Start downloads Base64 text, Accept checks and stores the
 * clip, and Update plays it once the video player is prepared.
 */
#include "services/CrossPromoVid.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/Utils.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"
#include "engine/video/VideoDecoder.h"

namespace VantrelSDKSlim {

namespace {

// File faults are built in one place; the short name keeps the checks readable.
constexpr auto DataError = &engine::AssetError::At;

// ISO base media files (MP4, MOV) open with a box whose type is "ftyp".
bool LooksLikeMp4(const std::vector<uint8_t>& b) {
  // The first four bytes hold the box's length, so its type sits at offsets 4 to 7. The size test
  // comes first so that a short download is not read past its end.
  return b.size() >= 12 && b[4] == 'f' && b[5] == 't' && b[6] == 'y' && b[7] == 'p';
}

}  // namespace

// Stops at the first fault, so one call reports one error. The path names the exact entry, for
// example $.AdConfigs[1].VideoClip for the second app.
std::optional<engine::AssetError> CheckCrossPromoData(const CrossPromoData& data, std::string_view file,
                                                      const std::filesystem::path& dataRoot) {
  if (data.PromoTexts.empty()) return DataError(file, "$.PromoTexts", "needs at least one tag line");
  for (size_t i = 0; i < data.PromoTexts.size(); ++i)
    if (data.PromoTexts[i].empty())
      return DataError(file, "$.PromoTexts[" + std::to_string(i) + "]", "an empty tag line");
  if (data.AdConfigs.empty()) return DataError(file, "$.AdConfigs", "needs at least one promoted app");
  for (size_t i = 0; i < data.AdConfigs.size(); ++i) {
    const AdConfiguration& c = data.AdConfigs[i];
    const std::string at = "$.AdConfigs[" + std::to_string(i) + "]";
    if (c.AndroidAppID.empty())
      return DataError(file, at + ".AndroidAppID", "empty: the window's buttons would open nothing");
    // Caught before the probe, because dataRoot joined with an empty name is just the folder.
    if (c.VideoClip.empty()) return DataError(file, at + ".VideoClip", "names no clip");
    std::string why;
    if (!engine::VideoDecoder::Probe(dataRoot / c.VideoClip, &why)) return DataError(file, at + ".VideoClip", why);
  }
  return std::nullopt;
}

// --- CrossPromoVid ---

void CrossPromoVid::Configure(const CrossPromoData& data) {
  // Copies the lists, so data need not outlive the call. ClipRoot and the nested VideoAdPlayer
  // settings are not taken from here, and m_CurrentAd keeps its old index.
  m_PromoTexts = data.PromoTexts;
  m_AdConfigs = data.AdConfigs;
  ShowGameOverCountdown = data.ShowGameOverCountdown;
  ShowGameWonCountdown = data.ShowGameWonCountdown;
  ShowOnFirstLaunch = data.ShowOnFirstLaunch;
  SlideDuration = data.SlideDuration;
}

// The range test covers both -1, before the first draw, and an index left over from a longer list:
// index 2 after Configure brings two apps gives null.
const AdConfiguration* CrossPromoVid::CurrentAd() const {
  return m_CurrentAd >= 0 && m_CurrentAd < static_cast<int>(m_AdConfigs.size()) ? &m_AdConfigs[m_CurrentAd] : nullptr;
}

bool CrossPromoVid::IsWindowOn() const { return m_Window && m_Window->ActiveSelf(); }

void CrossPromoVid::SetRefs() {
  engine::SceneNode* n = Node();
  m_Window = ExtensionMethods::FindDeepChild(n, "CrossPromo Window");
  m_Parent = ExtensionMethods::FindDeepChild<engine::UiRect>(n, "CrossPromo Panel");
  m_Promotext = ExtensionMethods::FindDeepChild<engine::Text>(n, "Promo Text");
  m_VideoPlayer = ExtensionMethods::FindDeepChild<engine::VideoPlayer>(n, "Promo Video");
  m_PlayBtn = ExtensionMethods::FindDeepChild<engine::Button>(n, "PromoPlayButton");
  m_CloseBtn = ExtensionMethods::FindDeepChild<engine::Button>(n, "PromoCloseButton");
}

void CrossPromoVid::Awake() {
  // The authored place is recorded once, before show can move the panel. Without a panel here
  // m_HasHome stays false and the window appears without a slide.
  if (m_Parent) {
    m_Home = m_Parent->AnchoredPosition;
    m_HasHome = true;
  }
  if (m_CloseBtn) m_CloseBtn->OnClick.Add(this, &CrossPromoVid::onClose);
  // Held for the component's life, not its enabled time: the window hears the levels while off.
  if (GameManagerBase::Instance()) {
    // The handlers are added only if the game manager exists by now; otherwise level loads,
    // starts, wins and losses do not reach this window.
    GameManagerBase::OnLevelStarted.Add(this, &CrossPromoVid::onLevelStarted);
    GameManagerBase::OnLevelLoaded.Add(this, &CrossPromoVid::onLevelLoaded);
    GameManagerBase::OnLevelFailedNoContinue.Add(this, &CrossPromoVid::onLevelFailedNoContinue);
    GameManagerBase::OnLevelCompleted.Add(this, &CrossPromoVid::onLevelCompleted);
  }
}

void CrossPromoVid::OnDestroy() {
  // These events are static and outlive the component, so a handler left on them would be called
  // on a destroyed object. Each Add in Awake needs its Remove here.
  GameManagerBase::OnLevelStarted.Remove(this, &CrossPromoVid::onLevelStarted);
  GameManagerBase::OnLevelLoaded.Remove(this, &CrossPromoVid::onLevelLoaded);
  GameManagerBase::OnLevelFailedNoContinue.Remove(this, &CrossPromoVid::onLevelFailedNoContinue);
  GameManagerBase::OnLevelCompleted.Remove(this, &CrossPromoVid::onLevelCompleted);
  if (m_CloseBtn) m_CloseBtn->OnClick.Remove(this, &CrossPromoVid::onClose);
}

void CrossPromoVid::Start() {
  const StorageManager* storage = StorageManager::Instance();
  // With no storage this counts as the first launch. The window is switched directly here, not
  // through show, so there is no slide and OnShown is not raised.
  const int launches = storage ? storage->GameLaunchCount() : 1;
  if (!ShowOnFirstLaunch && launches == 1) SetWindow(false);
  if (ShowOnFirstLaunch || launches >= 2) SetWindow(true);
}

void CrossPromoVid::SetWindow(bool on) {
  if (!m_Window) return;
  if (!on) {
    m_Window->SetActive(false);
    return;
  }
  if (m_AdConfigs.empty() || m_PromoTexts.empty()) {  // nothing to promote: stays off
    m_Window->SetActive(false);
    return;
  }
  if (m_Window->ActiveSelf() && CurrentAd()) return;  // already on: the same app and line stay
  m_Window->SetActive(true);
  // The app is drawn before the line; swapping the two draws would change what a given seed shows.
  // The empty-list test above keeps both bounds above zero, so each index is in range.
  m_CurrentAd = static_cast<int>(m_Random.Below(static_cast<uint32_t>(m_AdConfigs.size())));
  const std::string& line = m_PromoTexts[m_Random.Below(static_cast<uint32_t>(m_PromoTexts.size()))];
  if (m_Promotext) m_Promotext->Value = line;
  if (engine::VideoPlayer* player = m_VideoPlayer.Get()) {
    const std::string clip = (ClipRoot / m_AdConfigs[static_cast<size_t>(m_CurrentAd)].VideoClip).string();
    // A clip that is already playing is left to run on; a different or stopped one is started.
    if (player->Url != clip || !player->IsPlaying()) {
      player->Url = clip;
      player->Play();
    }
    if (auto* button = player->Node()->GetComponent<engine::Button>()) {
      // SetWindow comes through here at each new showing, so the old handler is removed first;
      // otherwise one tap would open the store once per showing so far.
      button->OnClick.RemoveAll(this);
      button->OnClick.Add(this, &CrossPromoVid::openStore);
    }
  }
  if (engine::Button* play = m_PlayBtn.Get()) {
    play->OnClick.RemoveAll(this);
    play->OnClick.Add(this, &CrossPromoVid::openStore);
  }
}

void CrossPromoVid::openStore() {
  if (const AdConfiguration* ad = CurrentAd()) Utils::OpenCrossPromoUrlStore(ad->AndroidAppID, ad->IOSAppID);
}

void CrossPromoVid::onLevelFailedNoContinue() { ++m_GameOverCounter; }
void CrossPromoVid::onLevelCompleted() { ++m_GameWonCounter; }
// Leaves m_StartCounters alone, so a window the player did not close comes back at the next level
// load, except on the first launch.
void CrossPromoVid::onLevelStarted() { SetWindow(false); }

void CrossPromoVid::onLevelLoaded() {
  const StorageManager* storage = StorageManager::Instance();
  const bool firstLaunch = storage ? storage->IsFirstLaunch() : true;
  // The two counters are compared separately, not added. With both countdowns at 3, a closed
  // window stays away after 2 losses and 2 wins and returns at the load after the third loss. The
  // counters also work on the first launch, where the first condition is false.
  if ((!m_StartCounters && !firstLaunch) || m_GameOverCounter >= ShowGameOverCountdown ||
      m_GameWonCounter >= ShowGameWonCountdown)
    show();
}

void CrossPromoVid::show() {
  m_GameOverCounter = 0;
  m_GameWonCounter = 0;
  m_StartCounters = false;
  SetWindow(true);
  // SetWindow leaves the window off when a list is empty, and then neither the event nor the slide
  // may follow.
  if (!IsWindowOn()) return;
  OnShown.Raise();
  engine::UiRect* panel = m_Parent.Get();
  engine::TweenManager* tweens = engine::TweenManager::Current();
  // Must come before the jump to the start position, or a second showing would throw a panel in
  // mid-slide back to the edge.
  if (!panel || !m_HasHome || (tweens && tweens->IsTweening(panel))) return;
  // Only x is mirrored: a home of (300, 40) starts the slide at (-300, 40).
  panel->AnchoredPosition = {-m_Home.x, m_Home.y};
  // SetTarget ties the slide to the panel, which is what the IsTweening test above asks about.
  engine::TweenAnchorPos(panel, m_Home, SlideDuration).SetUpdate(true).SetTarget(panel);
}

void CrossPromoVid::onClose() {
  m_GameOverCounter = 0;
  m_GameWonCounter = 0;
  // From now on only the counters can bring the window back, until show clears this flag.
  m_StartCounters = true;
  SetWindow(false);
}

// --- VideoAdPlayer ---

void VideoAdPlayer::Configure(const VideoAdPlayerSettings& s) {
  PlayWhenReady = s.PlayWhenReady;
  VideoAdUrlBase64 = s.VideoAdUrlBase64;
  VideoAdUrlMP4 = s.VideoAdUrlMP4;
  MaxBase64Chars = s.MaxBase64Chars;
  MaxVideoBytes = s.MaxVideoBytes;
  TimeoutSeconds = s.TimeoutSeconds;
}

std::filesystem::path VideoAdPlayer::ClipPath() {
  return engine::Application::PersistentDataPath() / std::string(k_AdName);
}

void VideoAdPlayer::Start() {
  if (VideoAdUrlBase64.empty()) return;
  engine::WebClient* web = engine::WebClient::Current();
  if (!web) return;
  engine::WebRequestLimits limits;
  limits.TimeoutSeconds = TimeoutSeconds;
  // Caps the download itself, before any decoding. A negative setting becomes 0 instead of
  // wrapping to a huge size_t.
  limits.MaxBytes = static_cast<size_t>(std::max(MaxBase64Chars, 0));
  web->Get(VideoAdUrlBase64, limits, [self = engine::Ref<VideoAdPlayer>(this)](engine::WebResponse r) {
    // The answer may arrive after the component is gone, so the reference is tested before use.
    if (!self) return;
    if (!r.Ok) {
      self->refuse("promo video: " + r.Error);
      return;
    }
    self->Accept(r.Body);
  });
}

void VideoAdPlayer::refuse(std::string why) {
  m_LastError = std::move(why);
  engine::Log::Warning(m_LastError);
}

bool VideoAdPlayer::Accept(std::string_view base64) {
  engine::Base64Limits limits;
  limits.MaxText = static_cast<size_t>(std::max(MaxBase64Chars, 0));
  limits.MaxDecoded = static_cast<size_t>(std::max(MaxVideoBytes, 0));
  engine::Base64Result decoded = engine::DecodeBase64(base64, limits);
  if (!decoded.Ok) {
    refuse("promo video refused: " + decoded.Error);
    return false;
  }
  // A cheap look at the header, so that data of another kind is refused before anything is written
  // to disk.
  if (!LooksLikeMp4(decoded.Bytes)) {
    refuse("promo video refused: the download is not an MP4 video");
    return false;
  }
  const std::filesystem::path target = ClipPath();
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  if (auto why = engine::CheckOutputTarget(target)) {
    refuse("promo video refused: " + *why);
    return false;
  }
  // Checked under a name of its own first, so a clip that does not decode never takes the place
  // of the one that does, and a kill leaves either the old clip or the new one.
  std::filesystem::path pending = target;
  // += adds to the file name, giving VideoAd.mp4.download in the same folder, so the rename below
  // stays within one directory.
  pending += ".download";
  const std::string_view bytes(reinterpret_cast<const char*>(decoded.Bytes.data()), decoded.Bytes.size());
  if (auto why = engine::WriteOutputFile(pending, bytes)) {
    refuse("promo video refused: " + *why);
    return false;
  }
  std::string why;
  if (!engine::VideoDecoder::Probe(pending, &why)) {
    std::filesystem::remove(pending, ec);
    refuse("promo video refused: not a playable video (" + why + ")");
    return false;
  }
  // Replaces an older clip in one step. A successful call clears ec, so the test below sees this
  // rename's result and not an earlier error.
  std::filesystem::rename(pending, target, ec);
  if (ec) {
    std::filesystem::remove(pending, ec);
    refuse("promo video refused: cannot keep it at \"" + target.string() + "\"");
    return false;
  }
  m_LastError.clear();
  if (engine::VideoPlayer* player = VideoPlayer.Get()) {
    // Only prepares the clip; Update starts it when the player reports that it is ready.
    player->Url = "file://" + target.string();
    player->Prepare();
  }
  return true;
}

void VideoAdPlayer::Update() {
  engine::VideoPlayer* player = VideoPlayer.Get();
  // Runs each frame, so the IsPlaying test keeps Play from being called again on a running clip.
  if (!PlayWhenReady || !player || !player->IsPrepared() || player->IsPlaying()) return;
  if (Node()->ChildCount() > 0) Node()->GetChild(0)->SetActive(true);
  player->Play();
}

}  // namespace VantrelSDKSlim
