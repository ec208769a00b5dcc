#pragma once

#include <cstdint>
#include <string>

#include "platform/systemd/bus_linux.h"

namespace platform {

// What polkit lets this program do to systemd's units.
enum class UnitRights {
  Allowed,              // at once
  AfterAuthentication,  // once the user has authenticated (polkit's is_challenge)
  Refused,
};

// Asks polkit about managing units as systemd asks about a caller: by the
// connection's unique bus name (subject "system-bus-name"), which holds
// across PID namespaces, and without interaction. Root may always, as
// systemd lets it; no answer from polkit refuses. `ask` sends the call and
// waits for its answer.
UnitRights RightsToManageUnits(sd_bus* bus, const sdbus::Asker& ask);

// How the person at the desktop's password prompt answered. NobodyAsked:
// no agent could ask anybody (a bare window manager, a remote session).
enum class Authorization { Granted, Refused, Unanswered, NobodyAsked };

// Asks polkit, as systemd would, whether this program may manage units, and
// lets the desktop's agent ask the person for the password; `ask` waits for
// the answer (kAuthenticationTimeoutUs). systemd
// waits for polkit only as long as a bus call may take, 25 s, too short for
// a person: asked first here, polkit keeps the authorization where its rule
// says so (auth_admin_keep, the usual one for a local session), and
// systemd's own check then passes at once. A prompt left unanswered is
// cancelled.
Authorization AuthorizeInteractively(sd_bus* bus, const sdbus::Asker& ask);

// How a start or stop request of systemd's ended.
enum class JobRequest {
  Queued,
  Denied,  // refused for want of rights: polkit said no, or the password prompt was cancelled or failed
  Failed,  // refused for another reason, or no answer came in time
};

// How long an interactive request waits for the user to answer the
// desktop's password prompt.
inline constexpr std::uint64_t kAuthenticationTimeoutUs = 120'000'000;

// Calls systemd's StartUnit or StopUnit (`method`) for `unit` in mode
// "replace", through `ask`. `interactive` lets polkit ask the user through
// the desktop's agent (the asker then waits kAuthenticationTimeoutUs); with
// no agent, systemd refuses at once.
JobRequest RequestJob(sd_bus* bus, const sdbus::Asker& ask, const char* method, const std::string& unit,
                      bool interactive);

}  // namespace platform
