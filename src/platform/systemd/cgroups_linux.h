#pragma once

#include <systemd/sd-bus.h>

#include <optional>
#include <string>
#include <string_view>

// Where systemd's control groups are in this process's view, and what the
// kernel says of their freezer: systemd (252) changes a unit's FreezerState
// without a signal, and the kernel's freezer of its group tells when to ask.
namespace platform {

// systemd's process id in this process's view: the nearest ancestor of the
// bus daemon (the peer of our socket) that is the first process of its PID
// namespace and is called "systemd" (PID 1 on a host, the sandbox's init in
// the tests); 0 where not found.
int SystemdPid(sd_bus* bus);

// The cgroup.events file of a unit's control group (systemd's ControlGroup,
// as systemd sees it) in this process's view of the cgroup tree, or "".
std::string UnitCgroupEvents(int systemdPid, const std::string& controlGroup);
// Whether the kernel has the control group frozen, from the text of its
// cgroup.events; none when the text does not say.
std::optional<bool> CgroupFrozen(std::string_view events);

// A small file of the kernel's (in /proc or a cgroup), whole; "" when it
// cannot be read.
std::string ReadKernelFile(const std::string& path);

}  // namespace platform
