/*
 * Plays a clip by decoding on a worker thread and showing due frames from the main thread. Prepare
 * starts Decode, which fills free slots and queues them as ready; Update first settles the
 * opening, then advances the clock and swaps the due slot into the texture. Both threads meet in a
 * Playback, guarded by its mutex and signalled through Changed. Each restart or stop goes through
 * stopWorker, which joins the old thread before its Playback is let go.
 */
#include "engine/video/VideoPlayer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Ui.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

namespace detail {

// What the worker and the main thread share. Buffers move between three places: free (the
// worker may fill it), ready (decoded, in time order) and taken (the main thread holds it).
struct Playback {
  // A slot index is in Free, in Ready, or held by one thread. Neither array can therefore receive
  // more than kSlots entries, which is why pushes do not check for room.
  static constexpr int kSlots = 3;
  struct Slot {
    std::vector<uint8_t> Pixels;
    double Seconds = 0;
  };
  // Guards the fields below, except that a thread which has taken a slot out of both lists may use
  // its contents unlocked.
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Stop = false;
  bool Opened = false, Failed = false, Ended = false;
  std::string Error;
  int Width = 0, Height = 0;
  Slot Slots[kSlots];
  int Free[kSlots] = {0, 1, 2};
  int FreeCount = kSlots;
  int Ready[kSlots] = {};
  int ReadyHead = 0, ReadyCount = 0;

  // Ready is a ring: with ReadyHead 2, entry 1 is at (2 + 1) % 3 = 0.
  int ReadyAt(int i) const { return Ready[(ReadyHead + i) % kSlots]; }
  void PushReady(int slot) { Ready[(ReadyHead + ReadyCount++) % kSlots] = slot; }
  int PopReady() {
    const int s = Ready[ReadyHead];
    ReadyHead = (ReadyHead + 1) % kSlots;
    --ReadyCount;
    return s;
  }
};

namespace {

// Takes its arguments by value, so later changes to Url or IsLooping have no effect until the next
// Prepare.
void Decode(std::shared_ptr<Playback> p, std::string path, bool loop) {
  VideoDecoder decoder;
  std::string error;
  auto finish = [&](bool failed) {
    std::lock_guard<std::mutex> lock(p->Mutex);
    p->Ended = true;
    if (failed) {
      p->Failed = true;
      p->Error = error;
    }
    p->Changed.notify_all();
  };
  if (!decoder.Open(path, &error)) return finish(true);
  {
    std::lock_guard<std::mutex> lock(p->Mutex);
    p->Opened = true;
    p->Width = decoder.Width();
    p->Height = decoder.Height();
  }
  p->Changed.notify_all();
  double loopOffset = 0, last = 0;
  bool anyInLoop = false, anyAtAll = false;
  for (;;) {
    int slot;
    {
      std::unique_lock<std::mutex> lock(p->Mutex);
      // Sleeps while no slot is free, which limits how far decoding runs ahead. Stop is checked
      // here, between frames, so a join may have to wait for a decode in progress.
      p->Changed.wait(lock, [&] { return p->Stop || p->FreeCount > 0; });
      if (p->Stop) return;
      slot = p->Free[--p->FreeCount];
    }
    Playback::Slot& s = p->Slots[slot];
    double seconds = 0;
    const VideoDecoder::eResult r = decoder.Next(s.Pixels, seconds, &error);
    if (r == VideoDecoder::eResult::Frame) {
      s.Seconds = loopOffset + seconds;
      last = seconds;
      anyInLoop = anyAtAll = true;
      std::lock_guard<std::mutex> lock(p->Mutex);
      p->PushReady(slot);
      p->Changed.notify_all();
      continue;
    }
    {
      // Next gave no picture, so the slot goes back to Free.
      std::lock_guard<std::mutex> lock(p->Mutex);
      p->Free[p->FreeCount++] = slot;
    }
    if (r == VideoDecoder::eResult::Error) return finish(true);
    if (!anyAtAll) {
      error = "video \"" + path + "\": no frame in it";
      return finish(true);
    }
    // A pass that yields no frame ends the clip, otherwise a looping one could rewind forever.
    if (!loop || !anyInLoop || !decoder.Rewind(&error)) return finish(false);
    // Keeps times rising across loops: frames at 0, 0.04 and 0.08 with an interval of 0.04 make
    // the second pass start at 0.12.
    loopOffset += last + decoder.FrameInterval();
    anyInLoop = false;
  }
}

bool s_WaitForFrames = false;
constexpr auto kWaitLimit = std::chrono::seconds(2);

}  // namespace
}  // namespace detail

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() { stopWorker(); }

void VideoPlayer::SetWaitForFrames(bool wait) { detail::s_WaitForFrames = wait; }
bool VideoPlayer::WaitForFrames() { return detail::s_WaitForFrames; }

std::string VideoPlayer::LocalPath(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  if (url.rfind(kFile, 0) == 0) return url.substr(kFile.size());
  if (url.find("://") != std::string::npos) return {};
  return url;
}

void VideoPlayer::Awake() {
  // Play attaches again, so a TargetImage assigned after Awake still gets the picture.
  attach();
  if (PlayOnAwake) Play();
}

void VideoPlayer::attach() {
  if (Image* image = TargetImage.Get()) image->Stream = m_Texture;
}

void VideoPlayer::Prepare() {
  stopWorker();
  m_Error.clear();
  m_Time = 0;
  m_Texture->Clear();
  // Set before startWorker, which may call fail; the other order would overwrite Failed.
  m_State = eState::Preparing;
  startWorker();
}

void VideoPlayer::Play() {
  attach();
  switch (m_State) {
    case eState::Idle:
    case eState::Failed:
    case eState::Finished:
      // Set before Prepare, so that a refused address can clear it again through fail.
      m_PlayWhenPrepared = true;
      Prepare();
      break;
    case eState::Preparing: m_PlayWhenPrepared = true; break;
    case eState::Prepared:
    case eState::Paused: m_State = eState::Playing; break;
    case eState::Playing: break;
  }
}

void VideoPlayer::Pause() {
  if (m_State == eState::Playing) m_State = eState::Paused;
  // Pausing during preparation cancels the pending start, and the clip then settles in Prepared.
  m_PlayWhenPrepared = false;
}

void VideoPlayer::Stop() {
  stopWorker();
  m_PlayWhenPrepared = false;
  m_Texture->Clear();
  m_Time = 0;
  // Failed is kept, so HasFailed still holds after the component is disabled.
  if (m_State != eState::Failed) m_State = eState::Idle;
}

void VideoPlayer::startWorker() {
  const std::string path = LocalPath(Url);
  if (path.empty()) {
    fail("video: refused address \"" + Url + "\": only local files are played");
    return;
  }
  m_Playback = std::make_shared<detail::Playback>();
  m_Worker = std::thread(detail::Decode, m_Playback, path, IsLooping);
}

void VideoPlayer::stopWorker() {
  if (m_Playback) {
    {
      // Stop is set under the lock so the worker cannot miss the wake-up between testing its
      // condition and going to sleep.
      std::lock_guard<std::mutex> lock(m_Playback->Mutex);
      m_Playback->Stop = true;
    }
    m_Playback->Changed.notify_all();
  }
  if (m_Worker.joinable()) m_Worker.join();
  m_Playback.reset();
}

void VideoPlayer::fail(std::string why) {
  stopWorker();
  m_Error = std::move(why);
  m_State = eState::Failed;
  m_PlayWhenPrepared = false;
  m_Texture->Clear();
  Log::Warning(m_Error + "; the player stays idle");
}

void VideoPlayer::settlePreparing(bool wait) {
  detail::Playback& p = *m_Playback;
  std::unique_lock<std::mutex> lock(p.Mutex);
  if (wait) p.Changed.wait_for(lock, detail::kWaitLimit, [&] { return p.Opened || p.Ended; });
  if (p.Failed) {
    std::string why = p.Error;
    // fail calls stopWorker, which locks this same mutex and then releases the Playback that owns
    // it. The message is copied out and the lock dropped first.
    lock.unlock();
    fail(std::move(why));
    return;
  }
  // Still opening: the state stays Preparing and the next Update looks again.
  if (!p.Opened) return;
  m_Width = p.Width;
  m_Height = p.Height;
  lock.unlock();
  m_State = m_PlayWhenPrepared ? eState::Playing : eState::Prepared;
  m_PlayWhenPrepared = false;
}

void VideoPlayer::showDueFrame() {
  detail::Playback& p = *m_Playback;
  const bool wait = detail::s_WaitForFrames;
  int taken = -1;
  bool failed = false, finished = false;
  {
    std::unique_lock<std::mutex> lock(p.Mutex);
    // Fixed once before the loop, so repeated wake-ups share one time limit.
    const auto deadline = std::chrono::steady_clock::now() + detail::kWaitLimit;
    for (;;) {
      // The newest frame that is due; older due ones go back to the worker unseen.
      while (p.ReadyCount > 0 && p.Slots[p.ReadyAt(0)].Seconds <= m_Time + 1e-6) {
        // At time 0.10 with 0.04, 0.08 and 0.12 ready, 0.04 is taken and given back, 0.08 is kept
        // and 0.12 stays queued.
        if (taken >= 0) p.Free[p.FreeCount++] = taken;
        taken = p.PopReady();
      }
      if (taken >= 0) p.Changed.notify_all();
      // A frame still queued here is later than now, and after Ended none will follow. Either one
      // settles which frame is due.
      const bool knowNext = p.ReadyCount > 0 || p.Ended;
      // Fixed-step runs wait until no later frame can still be due now.
      const bool mustWait = wait && !knowNext;
      if (!mustWait) break;
      if (p.Changed.wait_until(lock, deadline) == std::cv_status::timeout) break;
    }
    failed = p.Failed;
    finished = p.Ended && p.ReadyCount == 0;
    if (failed) m_Error = p.Error;
  }
  if (taken >= 0) {
    // The taken slot is in neither list, so the swap needs no lock and the worker can go on
    // decoding.
    detail::Playback::Slot& s = p.Slots[taken];
    if (m_Texture->SwapFrame(m_Width, m_Height, s.Pixels)) ++m_FramesShown;
    std::lock_guard<std::mutex> lock(p.Mutex);
    p.Free[p.FreeCount++] = taken;
    p.Changed.notify_all();
  }
  if (failed) {
    fail(m_Error);
  } else if (finished) {
    // Reached only after a frame taken in this call has been shown. The ended thread is joined by
    // the next stopWorker.
    m_State = eState::Finished;
  }
}

void VideoPlayer::Update() {
  if (!m_Playback) return;
  if (m_State == eState::Preparing) {
    settlePreparing(detail::s_WaitForFrames);
    // If settling moved straight to Playing, the code goes on and can show the first frame in this
    // same Update.
    if (m_State != eState::Playing) return;
  }
  if (m_State != eState::Playing) return;
  const engine::Time* clock = engine::Time::Current();
  // The first frame shows at time 0, in the frame playback starts.
  if (m_FramesShown > 0 && clock) m_Time += clock->UnscaledDeltaTime();
  showDueFrame();
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { stopWorker(); }

}  // namespace engine
