#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A program started by a test, with its standard output on a pipe. The
// destructor kills and reaps it if the test has not, so a failing test leaves
// nothing running.
class ChildProcess {
 public:
  // Starts `argv` with the test's environment changed by `environment`; a
  // variable mapped to nothing is removed.
  ChildProcess(const std::vector<std::string>& argv,
               const std::map<std::string, std::optional<std::string>>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // The next line of output, or nothing when none came within `timeout`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  void Signal(int signal) const;
  // The exit code, or -1 when it ended by a signal or did not end within `timeout`.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool reaped_ = false;
  std::string buffered_;
};
