// Who decided the coin payout being booked right now ("LevelCompleted_ClaimRV", "No Thanks
// Button"): set around a send by the code that decides it, read by whoever hears the booking
// (the trace, the batch report). Reasons are names that outlive the send (literals).
#pragma once
#include <string_view>

namespace VantrelSDKSlim::Collectable {

class PayoutReason {
 public:
  class Scope {
   public:
    explicit Scope(std::string_view i_Reason) : m_Previous(s_Current) { s_Current = i_Reason; }
    ~Scope() { s_Current = m_Previous; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::string_view m_Previous;
  };
  // Empty outside every scope.
  static std::string_view Current() { return s_Current; }

 private:
  static inline std::string_view s_Current;
};

}  // namespace VantrelSDKSlim::Collectable
