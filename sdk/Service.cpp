#include "sdk/Service.h"

namespace sdk {

Service::Service(engine::Engine& engine, std::string name) : m_Engine(&engine), m_Worker(std::move(name)) {
  m_ShutdownKey = engine.AddShutdownHook([this] {
    // The engine is going: forget it first, so that Stop does not reach back into it.
    m_Engine = nullptr;
    m_Worker.Stop();
  });
}

Service::~Service() { Stop(); }

void Service::Stop() {
  if (m_Engine) {
    m_Engine->RemoveShutdownHook(m_ShutdownKey);
    m_Engine = nullptr;
  }
  m_Worker.Stop();
}

}  // namespace sdk
