/*
 * Picks the Windows service manager; each factory makes a new object on every call, owned by the
 * caller.
 */
#include "platform/system.h"
#include "platform/windows/service_manager_windows.h"

namespace platform {

std::unique_ptr<ServiceManager> MakeSystemServiceManager() { return std::make_unique<WindowsServiceManager>(); }

std::unique_ptr<ShellOpener> MakeSystemShellOpener() { return std::make_unique<DesktopShellOpener>(); }

}  // namespace platform
