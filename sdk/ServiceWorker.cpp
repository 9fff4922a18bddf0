/*
 * Jobs cross threads through m_Jobs under m_Mutex: Post and Stop change the shared state and
 * signal m_Wake, and run() takes one job at a time on the thread the constructor starts. Once set,
 * m_Stopping is never cleared, so a stopped worker cannot be started again.
 */
#include "sdk/ServiceWorker.h"

#include <exception>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#endif

#include "engine/platform/Log.h"

namespace sdk {

ServiceWorker::ServiceWorker(std::string name) : m_Name(std::move(name)), m_Thread([this] { run(); }) {}

ServiceWorker::~ServiceWorker() { Stop(); }

bool ServiceWorker::Post(std::function<void()> job) {
  if (!job) return false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopping) return false;
    m_Jobs.push_back(std::move(job));
  }
  m_Wake.notify_one();
  return true;
}

void ServiceWorker::Stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stopping = true;
    dropped.swap(m_Jobs);
  }
  m_Wake.notify_one();
  {
    std::lock_guard<std::mutex> lock(m_JoinMutex);
    // After the first join joinable() is false, so a repeated Stop, such as the destructor's,
    // passes straight through.
    if (m_Thread.joinable()) m_Thread.join();
  }
  // Destroyed here, after the join, so that nothing they hold is released on the worker.
  dropped.clear();
}

bool ServiceWorker::Stopped() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Stopping;
}

void ServiceWorker::run() {
#if defined(__linux__)
  // Shows in debuggers and sanitizer reports; the kernel keeps 15 characters.
  pthread_setname_np(pthread_self(), m_Name.substr(0, 15).c_str());
#endif
  std::unique_lock<std::mutex> lock(m_Mutex);
  for (;;) {
    m_Wake.wait(lock, [&] { return m_Stopping || !m_Jobs.empty(); });
    if (m_Stopping) return;
    std::function<void()> job = std::move(m_Jobs.front());
    m_Jobs.pop_front();
    // The lock is released while the job runs, so Post can queue more and Stop can set its flag
    // meanwhile.
    lock.unlock();
    try {
      job();
    } catch (const std::exception& e) {
      engine::Log::Error("sdk " + m_Name + ": a job failed: " + e.what());
    } catch (...) {
      engine::Log::Error("sdk " + m_Name + ": a job failed");
    }
    job = nullptr;
    lock.lock();
  }
}

}  // namespace sdk
