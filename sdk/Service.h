// Stand-ins for outside services (ad mediation, remote configuration, analytics). They know
// nothing of the game; each one is a Service, and every answer takes the one path below.
// Rules:
//  - A service owns a worker thread. It is bound to one engine and stops (joins its worker)
//    when the engine shuts down, after the scene and before the dispatcher, or earlier when it
//    is stopped or destroyed. A stopped service takes no requests and delivers nothing more.
//  - Submit, on the main thread, queues the delivery in the engine's dispatcher at once (so its
//    place in the order and its delay are fixed there) and hands the work to the worker. The
//    worker gets only the work and a gate, never the dispatcher or an object, so a worker that
//    is late can never reach an engine that has gone.
//  - Deliveries run on the main thread in the dispatcher's order: by due time, then in the
//    order they were submitted. The delay counts on the clock the frame loop passes (the virtual
//    clock in headless runs), so with draws made on the main thread a run is the same per seed
//    however the threads are scheduled.
//  - A delivery holds engine::Ref handles, never a raw pointer: it is dropped when its service
//    (or, in the services' request calls, the object it answers) has been destroyed.
// Main thread only, except where a call says otherwise.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/Object.h"
#include "engine/runtime/Engine.h"
#include "sdk/ServiceWorker.h"

namespace sdk {

class Service : public engine::Object {
 public:
  Service(engine::Engine& engine, std::string name);
  ~Service() override;

  const std::string& Name() const { return m_Worker.Name(); }
  // Joins the worker; queued work is dropped and answers not yet delivered never arrive. Idempotent.
  void Stop();
  bool Stopped() const { return m_Engine == nullptr; }

 protected:
  // `work` runs on the worker and must touch no engine or game object; its result reaches
  // `deliver` on the main thread `delaySeconds` after the next dispatcher run. False, with
  // nothing queued, once stopped.
  template <class R, class Work, class Deliver>
  bool Submit(double delaySeconds, Work work, Deliver deliver) {
    if (Stopped()) return false;
    auto box = std::make_shared<std::optional<R>>();
    engine::DispatchGate gate = m_Engine->GetDispatcher().EnqueueGated(
        [self = engine::Ref<Service>(this), box, deliver = std::move(deliver)]() mutable {
          if (!self || self->Stopped() || !*box) return;
          deliver(std::move(**box));
        },
        delaySeconds);
    return m_Worker.Post([box, gate, work = std::move(work)]() mutable {
      *box = work();
      gate.Open();
    });
  }

 private:
  engine::Engine* m_Engine;  // null once stopped
  uint64_t m_ShutdownKey = 0;
  ServiceWorker m_Worker;
};

}  // namespace sdk
