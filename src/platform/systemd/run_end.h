#pragma once

#include <cstdint>
#include <string>

namespace platform {

// How a service unit's last run ended, in words, from its Result and its
// main process's ExecMainCode (how it ended: exited, killed, dumped core)
// and ExecMainStatus (the exit status or the signal): "exited with status
// 1", "killed by signal KILL"; "" for a clean end.
std::string SystemdRunEndReason(const std::string& result, std::int32_t execMainCode, std::int32_t execMainStatus);

}  // namespace platform
