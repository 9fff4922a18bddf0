// DevError: faults of the program itself (a name nothing answers to, a call out of order) that
// a development build reports and a release build lets pass.
// Rules:
//  - Report does nothing unless Application::IsDevelopmentBuild().
//  - In a development build the line goes to Log::Error, then to the handler when one is set
//    (test programs turn it into a failure of the running test).
//  - The caller carries on as a release build would; reporting changes no behaviour.
// Main thread, as Application's development switch it reads.
#pragma once
#include <functional>
#include <string_view>

namespace engine {

class DevError {
 public:
  using Handler = std::function<void(std::string_view line)>;

  static void Report(std::string_view line);
  // An empty handler leaves only the log line. Returns the handler that was set before.
  static Handler SetHandler(Handler handler);
};

}  // namespace engine
