#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The system's message for an error code, without its closing full stop and
// line break; "" when the system has none.
std::string SystemText(std::uint32_t code);

// How a stopped service's last run ended, in words, from its
// dwWin32ExitCode and dwServiceSpecificExitCode: the system's text for the
// code, or the service's own code, which has no text; "" for a clean end.
// The text of the last code asked for is kept, so that asking again for
// the same code costs nothing.
class ServiceExitText {
 public:
  std::string ReasonFor(std::uint32_t win32ExitCode, std::uint32_t serviceSpecificExitCode);

 private:
  std::uint32_t code_ = 0;
  std::string text_;
};

}  // namespace platform
