/*
 * Picks the systemd service manager for Linux; each factory gives its caller sole ownership of a
 * new object.
 */
#include "platform/system.h"
#include "platform/systemd/service_manager_linux.h"

namespace platform {

std::unique_ptr<ServiceManager> MakeSystemServiceManager() { return std::make_unique<SystemdServiceManager>(); }

std::unique_ptr<ShellOpener> MakeSystemShellOpener() { return std::make_unique<DesktopShellOpener>(); }

}  // namespace platform
