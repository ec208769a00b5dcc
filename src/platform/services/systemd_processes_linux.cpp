#include "platform/services/systemd_processes_linux.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string_view>

namespace platform {
namespace {

constexpr int kMostAncestors = 8;

// A whole file, read when the processes are looked for.
std::string ReadText(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char chunk[4096];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

std::string ProcPath(int pid, const std::string& name) { return "/proc/" + std::to_string(pid) + "/" + name; }
std::string ProcFile(int pid, const std::string& name) { return ReadText(ProcPath(pid, name)); }

// The fields of a /proc/PID/stat text after the process's name, which may
// hold spaces and parentheses: they follow the last ')'. "" when none.
std::string_view FieldsAfterName(std::string_view stat) {
  const auto end = stat.rfind(')');
  return end == std::string_view::npos ? std::string_view() : stat.substr(end + 1);
}

// The state letter and the parent of a process, from its /proc/PID/stat.
bool ReadStat(int pid, char& state, int& parent) {
  std::istringstream fields(std::string(FieldsAfterName(ProcFile(pid, "stat"))));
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

// Whether the state letter of a kept /proc/PID/stat says stopped.
bool StoppedProcess(KeptFile& stat) {
  const auto text = stat.Read();
  if (!text) return false;
  const std::string_view fields = FieldsAfterName(*text);  // " S 1 ..."
  return fields.size() > 1 && (fields[1] == 'T' || fields[1] == 't');
}

// The bus daemon among systemd's children: when systemd opened the bus's
// socket (socket activation), the socket's peer is systemd itself.
int BusDaemonChildOf(int systemd) {
  std::istringstream children(ProcFile(systemd, "task/" + std::to_string(systemd) + "/children"));
  for (int child = 0; children >> child;) {
    const std::string name = ProcFile(child, "comm");
    if (name == "dbus-daemon\n" || name == "dbus-broker\n") return child;
  }
  return 0;
}

// Where this process sees the cgroup2 tree mounted.
std::string CgroupMount() {
  std::istringstream mounts(ReadText("/proc/self/mountinfo"));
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

bool SystemdProcesses::Stopped() { return Known() && (StoppedProcess(systemdStat) || StoppedProcess(busStat)); }

SystemdProcesses FindSystemdProcesses(sd_bus* bus) {
  SystemdProcesses found;
  sd_bus_creds* creds = nullptr;
  pid_t peer = 0;
  if (!bus || sd_bus_get_owner_creds(bus, SD_BUS_CREDS_PID, &creds) < 0) return found;
  const bool known = sd_bus_creds_get_pid(creds, &peer) >= 0;
  sd_bus_creds_unref(creds);
  if (!known || peer <= 0) return found;
  int process = peer;
  for (int step = 0; step < kMostAncestors && process > 0; ++step) {
    if (FirstOfItsNamespace(process)) {
      if (ProcFile(process, "comm") != "systemd\n") return found;
      found.systemd = process;
      found.bus = process == peer ? BusDaemonChildOf(process) : peer;
      found.systemdStat = KeptFile(ProcPath(found.systemd, "stat"));
      if (found.bus > 0) found.busStat = KeptFile(ProcPath(found.bus, "stat"));
      return found;
    }
    char state = 0;
    if (!ReadStat(process, state, process)) return found;
  }
  return found;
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
