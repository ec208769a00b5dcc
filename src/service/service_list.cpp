#include "service/service_list.h"

bool FillServiceList(platform::ServiceManager& manager, const std::string& machine, std::uint32_t serviceType,
                     std::uint32_t serviceState, std::vector<std::string>& list) {
  const platform::ScopedHandle managerHandle(manager, manager.OpenManager(machine, platform::scm::kManagerAllAccess));
  if (!managerHandle) return false;
  for (auto& name : manager.Enumerate(managerHandle.get(), serviceType, serviceState, SERVICE_BUFFER_BYTES))
    list.push_back(std::move(name));
  return true;
}
