/*
 * Queues requests from the main thread and fetches them one at a time, in order, on a single
 * worker. Get packs each request into a Job whose Finish knows how to deliver the answer, so run
 * need not know the delivery mode. The mutex guards the job queue and the stopping flag, and is
 * never held during a fetch.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/time/Dispatcher.h"

namespace engine {

namespace {

WebClient* s_Current = nullptr;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

WebClient* WebClient::Current() { return s_Current; }
void WebClient::SetCurrent(WebClient* client) { s_Current = client; }

bool WebClient::IsAllowedUrl(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://", "file://"})
    if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

WebClient::WebClient(Dispatcher& dispatcher, Delivery delivery, std::shared_ptr<WebBackend> backend)
    : m_Dispatcher(dispatcher),
      m_Delivery(delivery),
      m_Backend(backend ? std::move(backend) : MakeCurlBackend()),
      m_Thread([this] { run(); }) {}

WebClient::~WebClient() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stopping = true;
    m_Jobs.clear();
  }
  // Comes before the join, which would otherwise wait for the running fetch to end by itself.
  m_Backend->Cancel();
  m_Wake.notify_all();
  if (m_Thread.joinable()) m_Thread.join();
  // Leaves the pointer alone if another client has taken over as current.
  if (s_Current == this) s_Current = nullptr;
}

bool WebClient::Get(std::string url, WebRequestLimits limits, Callback done) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopping) return false;
  }
  // Refused addresses count too; calls made while stopping do not.
  ++m_Requests;
  // Shared because std::function needs copyable captures and the callback may have to outlive this
  // call.
  auto callback = std::make_shared<Callback>(std::move(done));
  if (!IsAllowedUrl(url)) {
    WebResponse refused;
    refused.Error = "refused address \"" + url + "\": only http, https and file addresses are fetched";
    m_Dispatcher.Enqueue([callback, refused]() mutable {
      if (*callback) (*callback)(std::move(refused));
    });
    return true;
  }
  Job job{std::move(url), limits, {}};
  if (m_Delivery == Delivery::Gated) {
    // The answer's place is fixed now; the main thread waits for the gate when it falls due.
    auto box = std::make_shared<WebResponse>();
    DispatchGate gate = m_Dispatcher.EnqueueGated([callback, box] {
      if (*callback) (*callback)(std::move(*box));
    });
    // The answer is stored before the gate opens, so the gated callback finds it complete in the
    // box.
    job.Finish = [box, gate](WebResponse r) {
      *box = std::move(r);
      gate.Open();
    };
  } else {
    Dispatcher* dispatcher = &m_Dispatcher;
    job.Finish = [dispatcher, callback](WebResponse r) {
      dispatcher->Enqueue([callback, r = std::move(r)]() mutable {
        if (*callback) (*callback)(std::move(r));
      });
    };
  }
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Jobs.push_back(std::move(job));
  }
  m_Wake.notify_one();
  return true;
}

void WebClient::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_Mutex);
      // Checking the condition under the lock means a job queued just before the wait is not
      // missed; stopping wins over queued jobs.
      m_Wake.wait(lock, [&] { return m_Stopping || !m_Jobs.empty(); });
      if (m_Stopping) return;
      job = std::move(m_Jobs.front());
      m_Jobs.pop_front();
    }
    WebResponse r = m_Backend->Fetch(job.Url, job.Limits);
    // Keeps the rule that a failed answer has no body, whatever the backend left there.
    if (!r.Ok) r.Body.clear();
    if (r.Ok && r.Body.size() > job.Limits.MaxBytes) {  // a backend that ignored the cap
      r.Ok = false;
      r.Body.clear();
      r.Error = "the answer from \"" + job.Url + "\" is over the size limit of " + std::to_string(job.Limits.MaxBytes) +
                " bytes";
    }
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (m_Stopping) return;  // the client is going: nobody is left to answer
    }
    // Runs without the lock, so delivery cannot hold up a Get call.
    job.Finish(std::move(r));
  }
}

}  // namespace engine
