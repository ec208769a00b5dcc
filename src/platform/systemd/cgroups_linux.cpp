#include "platform/systemd/cgroups_linux.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "platform/files/regular_file.h"

namespace platform {
namespace {

constexpr int kMostAncestors = 8;

std::string ProcPath(int pid, const std::string& name) { return "/proc/" + std::to_string(pid) + "/" + name; }
std::string ProcFile(int pid, const std::string& name) { return ReadKernelFile(ProcPath(pid, name)); }

// The parent of a process, from its /proc/PID/stat: the fields after the
// process's name (which may hold spaces and parentheses, so they follow the
// last ')') are its state and its parent.
bool ReadParent(int pid, int& parent) {
  const std::string stat = ProcFile(pid, "stat");
  const auto end = stat.rfind(')');
  if (end == std::string::npos) return false;
  std::istringstream fields(stat.substr(end + 1));
  char state = 0;
  return static_cast<bool>(fields >> state >> parent);
}

// Whether the process is the first of its innermost PID namespace.
bool FirstOfItsNamespace(int pid) {
  std::istringstream status(ProcFile(pid, "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("NSpid:", 0) != 0) continue;
    const auto last = line.find_last_of(" \t");
    return last != std::string::npos && line.substr(last + 1) == "1";
  }
  return false;
}

// Where this process sees the cgroup2 tree mounted.
std::string CgroupMount() {
  std::istringstream mounts(ReadKernelFile("/proc/self/mountinfo"));
  for (std::string line; std::getline(mounts, line);) {
    const auto dash = line.find(" - ");
    if (dash == std::string::npos || line.compare(dash + 3, 8, "cgroup2 ") != 0) continue;
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    fields >> id >> parent >> device >> root >> mountPoint;
    return mountPoint;
  }
  return {};
}

}  // namespace

std::string ReadKernelFile(const std::string& path) { return files::ReadRegularFile(path, true).bytes; }

int SystemdPid(sd_bus* bus) {
  sd_bus_creds* creds = nullptr;
  pid_t peer = 0;
  if (!bus || sd_bus_get_owner_creds(bus, SD_BUS_CREDS_PID, &creds) < 0) return 0;
  const bool known = sd_bus_creds_get_pid(creds, &peer) >= 0;
  sd_bus_creds_unref(creds);
  int process = known ? peer : 0;
  for (int step = 0; step < kMostAncestors && process > 0; ++step) {
    if (FirstOfItsNamespace(process)) return ProcFile(process, "comm") == "systemd\n" ? process : 0;
    if (!ReadParent(process, process)) return 0;
  }
  return 0;
}

// systemd's own cgroup is "/init.scope" as it sees it; what comes before
// that in our view is where its tree begins.
std::string UnitCgroupEvents(int systemdPid, const std::string& controlGroup) {
  if (systemdPid <= 0 || controlGroup.empty()) return {};
  constexpr std::string_view kScope = "/init.scope";
  std::istringstream groups(ProcFile(systemdPid, "cgroup"));
  for (std::string line; std::getline(groups, line);) {
    if (line.rfind("0::", 0) != 0) continue;
    const std::string own = line.substr(3);
    if (!own.ends_with(kScope)) return {};
    const std::string mount = CgroupMount();
    if (mount.empty()) return {};
    return mount + own.substr(0, own.size() - kScope.size()) + controlGroup + "/cgroup.events";
  }
  return {};
}

std::optional<bool> CgroupFrozen(std::string_view events) {
  constexpr std::string_view kKey = "frozen ";
  for (std::size_t at = 0; at < events.size();) {
    const std::size_t end = std::min(events.find('\n', at), events.size());
    const std::string_view line = events.substr(at, end - at);
    if (line.starts_with(kKey) && line.size() > kKey.size()) return line[kKey.size()] != '0';
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace platform
