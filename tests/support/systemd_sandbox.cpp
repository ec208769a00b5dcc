/*
 * Drives a separately started systemd through the files in its folder and through busctl commands.
 * The constructor reads the status, address and port files and exports the bus address, which the
 * busctl children then inherit, so every call reaches the sandbox's bus. Call sends the unit
 * methods and tells only whether busctl succeeded; state is read through Property, which the
 * waiting methods poll. Use the rest only when Ready is true.
 */
#include "support/systemd_sandbox.h"

#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "support/temp_folder.h"

namespace {
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}
}  // namespace

SystemdSandbox::SystemdSandbox() {
  const char* folder = std::getenv("KESTRIVANE_SANDBOX");
  if (!folder) {
    reason_ = "KESTRIVANE_SANDBOX is not set; run the test through CTest";
    return;
  }
  folder_ = folder;
  const std::string status = Trimmed(ReadFile(folder_ + "/status"));
  if (status != "ready") {
    reason_ = status.empty() ? "the systemd sandbox was not started" : status;
    return;
  }
  address_ = Trimmed(ReadFile(folder_ + "/address"));
  port_ = std::atoi(ReadFile(folder_ + "/port").c_str());
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
  ready_ = true;
}

// The kill comes first so that the stop need not wait for a process slow to end. A killed unit may
// be left "failed", which ResetFailedUnit turns into "inactive". Waiting in a second loop lets all
// the units stop side by side. A unit that does not get there in time is passed over silently.
void SystemdSandbox::Reset(const std::vector<std::string>& units) const {
  for (const auto& unit : units) {
    Call("KillUnit", unit);
    Call("StopUnit", unit);
    Call("ResetFailedUnit", unit);
  }
  for (const auto& unit : units) WaitForState(unit, "inactive");
}

std::string SystemdSandbox::Run(const std::string& command) const {
  std::string output;
  // The deleter runs pclose on every return, which also waits for the command to end.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return output;
  std::array<char, 256> chunk;
  while (std::fgets(chunk.data(), chunk.size(), pipe.get())) output += chunk.data();
  return output;
}

bool SystemdSandbox::Call(const std::string& method, const std::string& unit) const {
  // busctl needs the argument types spelled out: StopUnit becomes "ss UNIT replace", KillUnit "ssi
  // UNIT all 9" (SIGKILL to all its processes), and ResetFailedUnit just "s UNIT".
  const bool withMode = method == "StartUnit" || method == "StopUnit" || method == "RestartUnit" || method == "ReloadUnit";
  const std::string signature = withMode ? "ss" : method == "KillUnit" ? "ssi" : "s";
  const std::string mode = withMode ? " replace" : method == "KillUnit" ? " all 9" : "";
  return std::system(("busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 "
                      "org.freedesktop.systemd1.Manager " +
                      method + " " + signature + " " + unit + mode + " >/dev/null")
                         .c_str()) == 0;
}

std::string SystemdSandbox::Property(const std::string& unit, const std::string& interface,
                                     const std::string& property) const {
  // The reply looks like o "/org/freedesktop/...", and cut takes what is between the quotes.
  // LoadUnit gives a path even for a unit not yet in memory, where GetUnit would fail.
  const std::string path = Trimmed(Run("busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 "
                                       "org.freedesktop.systemd1.Manager LoadUnit s " +
                                       unit + " | cut -d'\"' -f2"));
  const std::string value = Trimmed(
      Run("busctl get-property org.freedesktop.systemd1 " + path + " org.freedesktop.systemd1." + interface + " " + property));
  // busctl prints the type and the value: s "active", u 42
  const std::string bare = value.substr(std::min(value.size(), value.find(' ') + 1));
  // s "active" has become "active" in quotes and loses them here; u 42 is already 42. Job, a pair
  // such as (uo) 0 "/", starts with a digit and so keeps its quotes, as HasJob expects. Without a
  // space, npos + 1 wraps to 0 and the whole value stays.
  return bare.size() >= 2 && bare.front() == '"' ? bare.substr(1, bare.size() - 2) : bare;
}

std::string SystemdSandbox::Cgroup() const { return Trimmed(ReadFile(folder_ + "/cgroup")); }

std::string SystemdSandbox::ActiveState(const std::string& unit) const { return Property(unit, "Unit", "ActiveState"); }

std::string SystemdSandbox::MainPid(const std::string& unit) const {
  // systemd gives 0 for a unit without a main process.
  const std::string pid = Property(unit, "Service", "MainPID");
  return pid == "0" ? "" : pid;
}

bool SystemdSandbox::WaitForState(const std::string& unit, const std::string& active, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The state is asked at least once, even with a wait of 0 seconds.
  while (ActiveState(unit) != active) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool SystemdSandbox::PostgresAccepts() const {
  return std::system(("/usr/lib/postgresql/15/bin/pg_isready -q -h 127.0.0.1 -p " + std::to_string(port_)).c_str()) ==
         0;
}

// systemd moves itself into init.scope below the sandbox's cgroup.
int SystemdSandbox::SystemdPid() const {
  const std::string cgroup = Cgroup();
  // The file has one process id a line and atoi stops after the first; an unreadable file gives 0.
  return cgroup.empty() ? 0 : std::atoi(ReadFile(cgroup + "/init.scope/cgroup.procs").c_str());
}

int SystemdSandbox::BusDaemonPid() const {
  const std::string cgroup = Cgroup();
  return cgroup.empty() ? 0 : std::atoi(ReadFile(cgroup + "/system.slice/dbus.service/cgroup.procs").c_str());
}

bool SystemdSandbox::Reload() const {
  return std::system("busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 "
                     "org.freedesktop.systemd1.Manager Reload >/dev/null") == 0;
}

bool SystemdSandbox::IsLoaded(const std::string& unit) const {
  // No states to filter by, then one pattern. The quotes make the whole name match, not a part of
  // a longer one.
  return Run("busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 org.freedesktop.systemd1.Manager "
             "ListUnitsByPatterns asas 0 1 " + unit).find('"' + unit + '"') != std::string::npos;
}

// One run of the unit at a time: a start asked for while one runs would join
// it, and the file it reads would change under it.
bool SystemdSandbox::WriteToJournal(const std::string& text) const {
  const std::string unit = "kv-echo.service";
  const auto idle = [&] {
    // Up to 200 looks, 50 ms apart: 10 seconds plus the time of the calls. The job is checked too
    // because a queued start may not show in the state yet.
    for (int i = 0; i < 200; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(50)))
      if (!HasJob(unit) && ActiveState(unit) != "activating") return true;
    return false;
  };
  if (!idle()) return false;
  WriteFile(folder_ + "/echo.txt", text);
  // StartUnit returns once the job is queued, hence the second wait.
  return Call("StartUnit", unit) && idle();
}
