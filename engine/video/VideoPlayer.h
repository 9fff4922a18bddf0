// VideoPlayer: plays a clip file into a streaming picture that an Image draws.
// Rules:
//  - Prepare opens the clip (Url: a local path or a file:// address; nothing else is opened) on
//    a worker thread, which then decodes ahead into a few picture buffers. The main thread only
//    swaps the frame that is due into the streaming picture (no copy, no allocation once every
//    buffer has the clip's size); the renderer uploads it.
//  - Playback time follows the engine's unscaled clock from Play on, so a fixed-step run shows
//    the same frame at the same step. With WaitForFrames set (fixed-step runs), the main thread
//    waits for the worker to have decoded the frame that is due, so such runs give the same
//    pictures however the threads are scheduled; otherwise it shows the newest frame that is ready.
//  - A clip that cannot be opened or decoded leaves the player idle (HasFailed, one warning line,
//    no picture); nothing is retried until Prepare is asked again.
//  - Looping clips start over at the end; others stop on their last frame.
//  - Stop, disabling and destroying join the worker. TargetImage, when set, is given the picture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/StreamingTexture.h"

namespace engine {

class Image;

namespace detail {
struct Playback;
}

class VideoPlayer : public Component {
 public:
  enum class eState { Idle, Preparing, Prepared, Playing, Paused, Finished, Failed };

  std::string Url;
  bool IsLooping = true;
  bool PlayOnAwake = false;
  Ref<Image> TargetImage;

  VideoPlayer();
  ~VideoPlayer() override;

  // Fixed-step runs (headless, screenshots): wait for the frame that is due. Off by default.
  static void SetWaitForFrames(bool wait);
  static bool WaitForFrames();

  void Prepare();
  void Play();  // prepares first when needed
  void Pause();
  void Stop();  // back to Idle, the picture cleared

  eState State() const { return m_State; }
  bool IsPrepared() const { return m_State == eState::Prepared || m_State == eState::Paused; }
  bool IsPlaying() const { return m_State == eState::Playing; }
  bool HasFailed() const { return m_State == eState::Failed; }
  const std::string& Error() const { return m_Error; }
  double Time() const { return m_Time; }
  uint64_t FramesShown() const { return m_FramesShown; }
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  const std::shared_ptr<StreamingTexture>& Texture() const { return m_Texture; }

  // A local path for an Url: "file://" stripped; empty for any other address.
  static std::string LocalPath(const std::string& url);

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void startWorker();
  void stopWorker();
  void fail(std::string why);
  void settlePreparing(bool wait);
  void showDueFrame();
  void attach();

  eState m_State = eState::Idle;
  bool m_PlayWhenPrepared = false;
  std::string m_Error;
  double m_Time = 0;
  uint64_t m_FramesShown = 0;
  int m_Width = 0, m_Height = 0;
  std::shared_ptr<StreamingTexture> m_Texture = std::make_shared<StreamingTexture>();
  std::shared_ptr<detail::Playback> m_Playback;
  std::thread m_Worker;
};

}  // namespace engine
