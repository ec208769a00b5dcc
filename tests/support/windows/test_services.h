#pragma once

#include <string>

// Installs the test service under a name for the length of a test program,
// and deletes it again.
class InstalledTestService {
 public:
  // `display` is the display name, kept unlike the service name;
  // `moreArguments` end its command line, which the service itself ignores.
  InstalledTestService(const std::string& name, const std::string& display, int startMs, int stopMs,
                       const std::string& moreArguments = "");
  ~InstalledTestService();
  InstalledTestService(const InstalledTestService&) = delete;
  InstalledTestService& operator=(const InstalledTestService&) = delete;

  bool Installed() const { return installed_; }

 private:
  std::string name_;
  bool installed_ = false;
};
