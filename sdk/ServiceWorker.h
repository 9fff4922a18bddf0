// One worker thread and its first-in, first-out queue of jobs.
// Rules:
//  - Jobs run one at a time on the worker, in the order posted.
//  - Stop() lets the running job finish, drops the queued ones unrun (they are destroyed on the
//    stopping thread) and joins the thread; afterwards Post refuses. The destructor stops.
//  - A job that throws is reported on the error log and the worker goes on with the next one.
// Post, Stop and Stopped are thread-safe, but Stop must not be called from a job.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sdk {

class ServiceWorker {
 public:
  explicit ServiceWorker(std::string name);
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // False, and the job is dropped, once the worker has stopped.
  bool Post(std::function<void()> job);
  void Stop();
  bool Stopped() const;
  const std::string& Name() const { return m_Name; }

 private:
  void run();

  std::string m_Name;
  mutable std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::deque<std::function<void()>> m_Jobs;  // guarded by m_Mutex
  bool m_Stopping = false;                   // guarded by m_Mutex
  std::mutex m_JoinMutex;                    // one joiner at a time
  std::thread m_Thread;                      // last: it starts once the rest is built
};

}  // namespace sdk
