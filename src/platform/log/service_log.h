#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/log/log_source.h"

namespace platform {

// Where the log of the service registered as `name` can be read, first the
// system's own record of it: on Linux the unit's journal, and for a Debian
// PostgreSQL cluster its log file; on Windows the Service Control Manager's
// exit codes and PostgreSQL's newest log file in the service's data folder.
std::vector<std::unique_ptr<LogSource>> OpenServiceLog(const std::string& name);

}  // namespace platform
