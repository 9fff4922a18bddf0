#include "engine/platform/DevError.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

DevError::Handler& CurrentHandler() {
  static DevError::Handler s_Handler;
  return s_Handler;
}

}  // namespace

void DevError::Report(std::string_view line) {
  if (!Application::IsDevelopmentBuild()) return;
  Log::Error(line);
  // A copy: the handler may replace itself while it runs.
  if (Handler handler = CurrentHandler()) handler(line);
}

DevError::Handler DevError::SetHandler(Handler handler) {
  Handler previous = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return previous;
}

}  // namespace engine
