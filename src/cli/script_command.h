#pragma once

#include <ostream>
#include <string>

#include "cli/script_request.h"
#include "platform/service_manager.h"
#include "service/start_stop.h"

// The exit codes of the command line, as an LSB init script's status gives
// them (0 running, 3 not running, 4 unknown) and sysexits.h's usage error.
inline constexpr int EXIT_RUNNING = 0;
inline constexpr int EXIT_COMMAND_FAILED = 1;  // refused, denied, or the service did not get there
inline constexpr int EXIT_NOT_RUNNING = 3;
inline constexpr int EXIT_STATE_UNKNOWN = 4;
inline constexpr int EXIT_USAGE = 64;

// Runs --status (Info), --start or --stop (`action`) on service `name` as
// the menu's commands do, and writes the result box's text as a line to
// `out`. The exit code follows the state the service is left in: 0 running,
// 4 not readable, 3 any other state of --status, and of a --stop that got
// its service stopped (or found it so); 1 when the manager turned the
// request away (the manager or the service could not be opened for it, the
// request was refused, denied by polkit, or failed) or when a --start or
// --stop ended anywhere else (a start that failed, a service still pending
// after the wait, one that was pending or paused already).
int RunServiceCommand(ScriptRequest::Action action, platform::ServiceManager& manager, Waiting& waiting,
                      const std::string& name, std::ostream& out);
