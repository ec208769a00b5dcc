/*
 * Moves a process into a cgroup of its own that has a CPU quota, and back when the object goes.
 * The constructor notes the original group before the move, as the destructor's way back. `group_`
 * is set only after every write has succeeded, so an empty one means there is nothing to undo.
 */
#include "support/slowed_process.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr char kCpuV1[] = "/sys/fs/cgroup/cpu";

bool Write(const std::string& file, const std::string& value) {
  std::ofstream out(file);
  out << value;
  // The kernel judges the value when it is written, so flush before looking at the stream's state.
  out.flush();
  return static_cast<bool>(out);
}

// The process's group in the v1 cpu hierarchy, from /proc/PID/cgroup.
std::string CpuGroupOf(int pid) {
  std::ifstream groups("/proc/" + std::to_string(pid) + "/cgroup");
  for (std::string line; std::getline(groups, line);) {
    std::istringstream fields(line);
    std::string id, controllers, path;
    std::getline(fields, id, ':');
    std::getline(fields, controllers, ':');
    std::getline(fields, path);
    // The added commas match whole names: "cpu,cpuacct" has cpu, "cpuset" has not.
    if (("," + controllers + ",").find(",cpu,") != std::string::npos) return kCpuV1 + path;
  }
  return {};
}

}  // namespace

SlowedProcess::SlowedProcess(int pid, int percentOfACore) {
  home_ = CpuGroupOf(pid);
  if (home_.empty() || !std::filesystem::exists(home_ + "/cgroup.procs")) {
    reason_ = "no cgroup v1 cpu controller for the process";
    return;
  }
  const std::string group = std::string(kCpuV1) + "/kestrivane-slowed-" + std::to_string(pid);
  std::error_code error;
  std::filesystem::create_directory(group, error);
  // Microseconds of CPU time per period: 20 percent gives 20000 of 100000. The process joins last,
  // with the limit already in place.
  if (error || !Write(group + "/cpu.cfs_period_us", "100000") ||
      !Write(group + "/cpu.cfs_quota_us", std::to_string(1000 * percentOfACore)) ||
      !Write(group + "/cgroup.procs", std::to_string(pid))) {
    std::filesystem::remove(group, error);
    reason_ = "cannot set a CPU quota in " + group;
    return;
  }
  group_ = group;
}

// What the process started meanwhile is in the group too.
SlowedProcess::~SlowedProcess() {
  if (group_.empty()) return;
  std::ifstream members(group_ + "/cgroup.procs");
  for (std::string pid; members >> pid;) Write(home_ + "/cgroup.procs", pid);
  std::error_code error;
  // A cgroup can be removed only once no process is left in it.
  std::filesystem::remove(group_, error);
}
