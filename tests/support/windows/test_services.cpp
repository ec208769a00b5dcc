/*
 * Registers kv_test_service.exe, from the folder of the running program, with the service manager
 * under a given name, and removes it in the destructor. Both open the manager afresh, so no handle
 * is held between them. The service is not started here.
 */
#include "support/windows/test_services.h"

#include <windows.h>

#include "platform/files/executable_folder.h"
#include "platform/text/utf16.h"

using platform::Widen;

namespace {

// Stops the service if it runs and waits until it has stopped.
void StopAndWait(SC_HANDLE service) {
  SERVICE_STATUS status{};
  // This fails when the service is not running, which does no harm: the loop then sees
  // SERVICE_STOPPED at once. Otherwise it looks up to 100 times, 100 ms apart, about 10 seconds.
  ControlService(service, SERVICE_CONTROL_STOP, &status);
  for (int i = 0; i < 100 && QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_STOPPED; ++i)
    Sleep(100);
}

}  // namespace

InstalledTestService::InstalledTestService(const std::string& name, const std::string& display, int startMs,
                                           int stopMs, const std::string& moreArguments)
    : name_(name) {
  const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) return;
  // With 500 and 0 the command line ends in kv_test_service.exe" 500 0, and any further arguments
  // follow.
  const std::string command = "\"" + platform::ExecutableFolder() + "kv_test_service.exe\" " +
                              std::to_string(startMs) + " " + std::to_string(stopMs) +
                              (moreArguments.empty() ? "" : " " + moreArguments);
  SC_HANDLE service = CreateServiceW(manager, Widen(name).c_str(), Widen(display).c_str(), SERVICE_ALL_ACCESS,
                                     SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                     Widen(command).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!service && GetLastError() == ERROR_SERVICE_EXISTS) {  // left by an interrupted run
    service = OpenServiceW(manager, Widen(name).c_str(), SERVICE_ALL_ACCESS);
    if (service) {
      StopAndWait(service);
      // The old service may have other delays or another path, so it is stopped and given this
      // command line and display name; SERVICE_NO_CHANGE keeps the rest.
      ChangeServiceConfigW(service, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, Widen(command).c_str(),
                           nullptr, nullptr, nullptr, nullptr, nullptr, Widen(display).c_str());
    }
  }
  installed_ = service != nullptr;
  if (service) CloseServiceHandle(service);
  CloseServiceHandle(manager);
}

InstalledTestService::~InstalledTestService() {
  const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) return;
  if (const SC_HANDLE service = OpenServiceW(manager, Widen(name_).c_str(), SERVICE_ALL_ACCESS)) {
    StopAndWait(service);
    // This only marks the service for deletion; it goes once it has stopped and the last handle to
    // it is closed.
    DeleteService(service);
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
}
