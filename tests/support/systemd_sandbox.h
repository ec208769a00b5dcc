#pragma once

#include <string>
#include <vector>

// The sandboxed systemd that CTest starts for the run (see
// support/systemd_sandbox/sandbox). Tests skip, saying why, when it could not
// be started on this machine.
class SystemdSandbox {
 public:
  // Reads the sandbox that KESTRIVANE_SANDBOX names and points this process's
  // system bus at it. `Reason` says why when it is not ready.
  SystemdSandbox();

  bool Ready() const { return ready_; }
  const std::string& Reason() const { return reason_; }
  const std::string& Address() const { return address_; }
  int PostgresPort() const { return port_; }
  // The folder of the sandbox's unit files, the first of systemd's UnitPath.
  std::string UnitsFolder() const { return folder_ + "/units"; }
  // The sandbox's systemd, as a process id of this machine, or 0.
  int SystemdPid() const;
  // The sandbox's bus daemon, as a process id of this machine, or 0.
  int BusDaemonPid() const;
  // The cgroup (v2) folder that holds the whole sandbox, or "".
  std::string Cgroup() const;

  // systemd's manager, called through busctl as an outsider would; true on success.
  bool Call(const std::string& method, const std::string& unit) const;
  // Brings the units back to inactive, whatever tests did to them.
  void Reset(const std::vector<std::string>& units) const;
  // Waits up to `seconds` for the unit's ActiveState.
  bool WaitForState(const std::string& unit, const std::string& active, double seconds = 10) const;
  std::string ActiveState(const std::string& unit) const;
  // The unit's main process as systemd sees it, or "" when it has none.
  std::string MainPid(const std::string& unit) const;
  // Whether PostgreSQL in the sandbox accepts connections.
  bool PostgresAccepts() const;

  // The sandbox's file system as its systemd sees it: /proc/<pid>/root.
  std::string ManagerRoot() const { return "/proc/" + std::to_string(SystemdPid()) + "/root"; }
  // The folder of the journal that the sandbox's journald writes.
  std::string JournalFolder() const { return folder_ + "/journal"; }
  // Writes `text` to the journal as the lines of the unit kv-echo.service
  // (its standard output), and waits until that run of the unit has ended.
  bool WriteToJournal(const std::string& text) const;
  // The folder whose polkit rules polkitd in the sandbox reads.
  std::string PolkitRuleFolder() const { return folder_ + "/polkit-rules"; }
  // Whether the unit has a job queued or running.
  bool HasJob(const std::string& unit) const { return Property(unit, "Unit", "Job") != "0 \"/\""; }
  // systemd's daemon-reload; true on success.
  bool Reload() const;
  // Whether systemd has the unit loaded, asked without loading it.
  bool IsLoaded(const std::string& unit) const;

 private:
  std::string Run(const std::string& command) const;
  std::string Property(const std::string& unit, const std::string& interface, const std::string& property) const;

  bool ready_ = false;
  std::string reason_, address_, folder_;
  int port_ = 0;
};
