#pragma once

#include <chrono>
#include <string>

// A program started by a Windows test, with its standard output in a file.
// The destructor ends it if the test has not.
class WindowsProcess {
 public:
  WindowsProcess(const std::string& program, const std::string& outputFile);
  ~WindowsProcess();
  WindowsProcess(const WindowsProcess&) = delete;
  WindowsProcess& operator=(const WindowsProcess&) = delete;

  bool Started() const { return process_ != nullptr; }
  // The first line of its output, once there is one, or "" after `timeout`.
  std::string FirstLine(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  void Kill();

 private:
  void* process_ = nullptr;
  std::string output_;
};
