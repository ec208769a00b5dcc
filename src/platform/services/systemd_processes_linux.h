#pragma once

#include <systemd/sd-bus.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/kept_file_linux.h"

namespace platform {

// systemd and the bus daemon as processes of this machine, so that whether
// they can answer is seen in /proc with no message on the bus. The bus
// daemon is the peer of our socket; systemd the nearest of its ancestors
// that is the first process of its PID namespace and is called "systemd"
// (PID 1 on a host, the sandbox's init in the tests). Zero where not found.
struct SystemdProcesses {
  int systemd = 0;
  int bus = 0;
  KeptFile systemdStat, busStat;  // their /proc/PID/stat

  bool Known() const { return systemd > 0; }
  // Whether either is stopped (SIGSTOP, or held by a tracer): it cannot
  // answer until it goes on. False when they are not known.
  bool Stopped();
};

SystemdProcesses FindSystemdProcesses(sd_bus* bus);

// The cgroup.events file of a unit's control group (systemd's ControlGroup,
// as systemd sees it) in this process's view of the cgroup tree, or "".
std::string UnitCgroupEvents(int systemdPid, const std::string& controlGroup);
// Whether the kernel has the control group frozen, from the text of its
// cgroup.events; none when the text does not say.
std::optional<bool> CgroupFrozen(std::string_view events);

}  // namespace platform
