#pragma once

#include <string>

// A process held to a small share of one core for the life of the object,
// by a CPU quota in a group of the cgroup v1 cpu hierarchy (the sandbox's
// cgroup2 tree has no controllers to give it one), and put back in its own
// group at the end. `Reason` says why when it could not be slowed.
class SlowedProcess {
 public:
  SlowedProcess(int pid, int percentOfACore);
  ~SlowedProcess();
  SlowedProcess(const SlowedProcess&) = delete;
  SlowedProcess& operator=(const SlowedProcess&) = delete;

  bool Slowed() const { return !group_.empty(); }
  const std::string& Reason() const { return reason_; }

 private:
  std::string group_, home_, reason_;
};
