#include <windows.h>
// windows.h makes OpenService a macro for OpenServiceW, which would rename
// the member of our interface in this file.
#undef OpenService

#include "platform/windows/service_manager_windows.h"

#include "platform/text/utf16.h"

namespace platform {
namespace {
SC_HANDLE Sc(ServiceManager::Handle handle) { return reinterpret_cast<SC_HANDLE>(handle); }
ServiceManager::Handle ToHandle(SC_HANDLE handle) { return reinterpret_cast<ServiceManager::Handle>(handle); }
}  // namespace

ServiceManager::Handle WindowsServiceManager::OpenManager(const std::string& machine, std::uint32_t access) {
  const std::wstring wideMachine = Widen(machine);
  return ToHandle(OpenSCManagerW(machine.empty() ? nullptr : wideMachine.c_str(), nullptr, access));
}

ServiceManager::Handle WindowsServiceManager::OpenService(Handle manager, const std::string& name,
                                                          std::uint32_t access) {
  return ToHandle(OpenServiceW(Sc(manager), Widen(name).c_str(), access));
}

bool WindowsServiceManager::QueryStatus(Handle service, ServiceStatus& status) {
  SERVICE_STATUS record{};
  if (!QueryServiceStatus(Sc(service), &record)) return false;
  status.currentState = record.dwCurrentState;
  // The manager resets the exit code when it starts the service.
  status.stoppedForGood = record.dwCurrentState == SERVICE_STOPPED && record.dwWin32ExitCode != NO_ERROR;
  if (record.dwCurrentState == SERVICE_STOPPED)
    status.endReason = exitText_.ReasonFor(record.dwWin32ExitCode, record.dwServiceSpecificExitCode);
  return true;
}

bool WindowsServiceManager::Start(Handle service) { return StartServiceW(Sc(service), 0, nullptr) != 0; }

bool WindowsServiceManager::Control(Handle service, std::uint32_t control, ServiceStatus& status) {
  SERVICE_STATUS record{};
  const bool accepted = ControlService(Sc(service), control, &record) != 0;
  status.currentState = record.dwCurrentState;
  return accepted;
}

// One call into one buffer: when more services match than fit, the records
// at its start are those returned, and the rest are not asked for.
std::vector<std::string> WindowsServiceManager::Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                                          std::size_t budgetBytes) {
  std::vector<BYTE> buffer(budgetBytes);
  DWORD bytesNeeded = 0, returned = 0, resume = 0;  // a failed call returns nothing
  EnumServicesStatusW(Sc(manager), type, state, reinterpret_cast<LPENUM_SERVICE_STATUSW>(buffer.data()),
                      static_cast<DWORD>(budgetBytes), &bytesNeeded, &returned, &resume);
  const auto* records = reinterpret_cast<const ENUM_SERVICE_STATUSW*>(buffer.data());
  std::vector<std::string> names;
  for (DWORD i = 0; i < returned; ++i) names.push_back(Narrow(records[i].lpServiceName));
  return names;
}

void WindowsServiceManager::Close(Handle handle) { CloseServiceHandle(Sc(handle)); }

}  // namespace platform
