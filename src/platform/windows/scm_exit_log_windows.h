#pragma once

#include <optional>
#include <string>

#include "platform/log/log_source.h"

namespace platform {

// The command line that the Service Control Manager starts the service
// registered as `name` with (QueryServiceConfigW), or none when it cannot be
// read.
std::optional<std::string> ServiceCommandLine(const std::string& name);

// What the Service Control Manager knows of how the service last ended: its
// state with the exit code and the service's own code, the system's text for
// the exit code; a new line whenever those change.
class ScmExitLog : public LogSource {
 public:
  explicit ScmExitLog(std::string name) : name_(std::move(name)) {}

  std::string Title() const override { return "Service Control Manager"; }
  std::vector<std::string> Recent(std::size_t count) override;
  int Descriptor() const override { return -1; }
  std::vector<std::string> Fresh() override;

 private:
  std::string StatusLine() const;

  std::string name_;
  std::string shown_;
};

}  // namespace platform
