#include "service/service_list.h"

#include "service/or_else.h"

// An open that raises did not open; an enumeration that raises listed
// nothing, and the manager did open.
bool FillServiceList(platform::ServiceManager& manager, const std::string& machine, std::uint32_t serviceType,
                     std::uint32_t serviceState, std::vector<std::string>& list) {
  const platform::ScopedHandle managerHandle(
      manager, OrElse([&] { return manager.OpenManager(machine, platform::scm::kManagerAllAccess); },
                      platform::ServiceManager::Handle{0}));
  if (!managerHandle) return false;
  auto names = OrElse(
      [&] { return manager.Enumerate(managerHandle.get(), serviceType, serviceState, SERVICE_BUFFER_BYTES); },
      std::vector<std::string>{});
  for (auto& name : names) list.push_back(std::move(name));
  return true;
}
