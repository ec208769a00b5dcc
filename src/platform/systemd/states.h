#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Whether a unit in this ActiveState runs (and so may be frozen).
bool SystemdUnitRuns(const std::string& active);

// The Windows service manager's code of a stopped service.
inline constexpr std::uint32_t kStoppedCode = 1;

// The Windows service manager's state code (1 to 7) for a systemd unit's
// ActiveState and, for a running unit, its FreezerState ("" when not read);
// 0 for a state that has no code.
std::uint32_t SystemdStateCode(const std::string& active, const std::string& freezer);

}  // namespace platform
