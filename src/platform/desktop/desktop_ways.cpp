/*
 * Builds the two sets as plain values without asking the system. They are filled by position, so
 * their order must stay that of the fields in DesktopWays.
 */
#include "platform/desktop/desktop_ways.h"

namespace platform {

DesktopWays WindowsWays() {
  return {"Select PostgreSQL service from the list of installed MS Windows Services",
          "Select instance from task manager.", "Executable files (*.exe)|*.exe|All files (*.*)|*.*", true, false};
}

DesktopWays LinuxWays() {
  return {"Select the PostgreSQL service from the list of installed systemd services",
          "Select instance from the notification area.", std::string("Programs|") + kProgramsMask + "|All files|*", false,
          true};
}

}  // namespace platform
