#include <systemd/sd-login.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/session/login_session.h"

namespace platform {
namespace {

// Letters, digits, '-' and '_' as they are, every other byte as %XX: no '/'
// or '.' is left to lead the name out of its folder, and two different
// values never become the same name.
std::string FileNameSafe(std::string_view text) {
  std::string safe;
  for (const unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      safe += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      safe += escaped;
    }
  }
  return safe;
}

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// A process whose environment lost the session's id (started with env -i,
// say) is still found in its session by logind.
std::optional<std::string> LogindSession() {
  char* session = nullptr;
  if (sd_pid_get_session(0, &session) < 0) return std::nullopt;
  std::string id(session);
  std::free(session);
  return id;
}

}  // namespace

std::string LoginSessionKey() {
  if (const auto id = Variable("XDG_SESSION_ID")) return "session-" + FileNameSafe(*id);
  if (const auto id = LogindSession()) return "session-" + FileNameSafe(*id);
  // Under Wayland, DISPLAY names the session's X server for older programs.
  if (const auto display = Variable("WAYLAND_DISPLAY")) return "wayland-" + FileNameSafe(*display);
  if (const auto display = Variable("DISPLAY")) return "x11-" + FileNameSafe(*display);
  return {};
}

}  // namespace platform
