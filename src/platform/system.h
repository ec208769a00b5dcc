#pragma once

#include <memory>

#include "platform/service_manager.h"
#include "platform/desktop/shell_opener.h"

// The backends of the system the program runs on.
namespace platform {

std::unique_ptr<ServiceManager> MakeSystemServiceManager();
std::unique_ptr<ShellOpener> MakeSystemShellOpener();

}  // namespace platform
