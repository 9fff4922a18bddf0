// Web requests: fetch a resource by address on a worker thread and hand the answer to the main
// thread through the engine's dispatcher.
// Rules:
//  - Only http, https and file addresses are fetched (redirects only to http and https); any
//    other address is refused before the backend sees it, and the refusal arrives as an answer
//    like any other, never inside the call.
//  - Every request has a time-out and a size cap (WebRequestLimits). A body over the cap is an
//    error, never a truncated success; an HTTP status of 400 or more is an error.
//  - Answers run on the main thread in the dispatcher, at most once per request. Gated delivery
//    (headless runs, tests) fixes the answer's frame when the request is made, so a run does not
//    depend on the worker's speed; otherwise an answer lands in the frame after it is fetched.
//  - The client cancels the fetch in progress and joins its worker when destroyed; that fetch
//    and the requests still queued are dropped unanswered.
//    Destroy it before the dispatcher it delivers to. Answers hold what the callback captures:
//    callers capture Ref handles, never raw pointers to scene objects.
//  - The backend is replaceable: tests install one that never reaches the network.
//  - Nothing fetched is ever run or opened here; the body is bytes for the caller to check.
// Get and the backend setters belong to the main thread; backends run on the worker.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

class Dispatcher;

struct WebRequestLimits {
  double TimeoutSeconds = 20;
  size_t MaxBytes = 8u << 20;
};

struct WebResponse {
  bool Ok = false;
  long Status = 0;      // HTTP status, 0 for files and failures before an answer
  std::string Body;     // empty unless Ok
  std::string Error;    // why not, when !Ok
};

// Fetches one address; runs on the worker thread, so it must touch nothing of the engine.
class WebBackend {
 public:
  virtual ~WebBackend() = default;
  virtual WebResponse Fetch(const std::string& url, const WebRequestLimits& limits) = 0;
  // Any thread: makes a fetch in progress give up soon, so a client going away does not wait
  // out a slow server's time-out. Fetches after it fail at once.
  virtual void Cancel() {}
};

// The real backend, over libcurl.
std::shared_ptr<WebBackend> MakeCurlBackend();

class WebClient {
 public:
  using Callback = std::function<void(WebResponse)>;
  enum class Delivery { Gated, WhenDone };

  explicit WebClient(Dispatcher& dispatcher, Delivery delivery = Delivery::WhenDone,
                     std::shared_ptr<WebBackend> backend = nullptr);
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // The client game code reaches; set by the app, null in tests that make none.
  static WebClient* Current();
  static void SetCurrent(WebClient* client);

  // http://, https:// or file:// (letters in any case), followed by something.
  static bool IsAllowedUrl(std::string_view url);

  // Queues the request; `done` gets its answer later on the main thread. False (and no answer)
  // once the client is stopping.
  bool Get(std::string url, WebRequestLimits limits, Callback done);

  size_t Requests() const { return m_Requests; }

 private:
  struct Job {
    std::string Url;
    WebRequestLimits Limits;
    std::function<void(WebResponse)> Finish;  // worker side: stores or posts the answer
  };
  void run();

  Dispatcher& m_Dispatcher;
  Delivery m_Delivery;
  std::shared_ptr<WebBackend> m_Backend;
  size_t m_Requests = 0;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::deque<Job> m_Jobs;  // guarded by m_Mutex
  bool m_Stopping = false;  // guarded by m_Mutex
  std::thread m_Thread;     // last: starts once the rest is built
};

}  // namespace engine
