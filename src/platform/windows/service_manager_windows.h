#pragma once

#include "platform/service_manager.h"
#include "platform/windows/exit_code_windows.h"

namespace platform {

// The Windows Service Control Manager (advapi32). Each call passes its
// arguments and access values through unchanged; names cross as UTF-16.
class WindowsServiceManager : public ServiceManager {
 public:
  Handle OpenManager(const std::string& machine, std::uint32_t access) override;
  Handle OpenService(Handle manager, const std::string& name, std::uint32_t access) override;
  bool QueryStatus(Handle service, ServiceStatus& status) override;
  bool Start(Handle service) override;
  bool Control(Handle service, std::uint32_t control, ServiceStatus& status) override;
  std::vector<std::string> Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                     std::size_t budgetBytes) override;
  void Close(Handle handle) override;

 private:
  ServiceExitText exitText_;
};

}  // namespace platform
