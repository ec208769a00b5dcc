#pragma once

#include <systemd/sd-bus.h>

#include <optional>
#include <string>

namespace platform {

// systemd and the bus daemon as processes of this machine, so that whether
// they can answer is seen in /proc with no message on the bus. The bus
// daemon is the peer of our socket; systemd the nearest of its ancestors
// that is the first process of its PID namespace and is called "systemd"
// (PID 1 on a host, the sandbox's init in the tests). Zero where not found.
struct SystemdProcesses {
  int systemd = 0;
  int bus = 0;

  bool Known() const { return systemd > 0; }
  // Whether either is stopped (SIGSTOP, or held by a tracer): it cannot
  // answer until it goes on. False when they are not known.
  bool Stopped() const;
};

SystemdProcesses FindSystemdProcesses(sd_bus* bus);

// The cgroup.events file of a unit's control group (systemd's ControlGroup,
// as systemd sees it) in this process's view of the cgroup tree, or "".
std::string UnitCgroupEvents(int systemdPid, const std::string& controlGroup);
// Whether the kernel has the control group frozen, from its cgroup.events;
// none when the file cannot be read.
std::optional<bool> CgroupFrozen(const std::string& eventsFile);

}  // namespace platform
