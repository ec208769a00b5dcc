#pragma once

#include <string>

namespace platform {

// The words and habits of the desktop the program runs on, where Windows and
// a Linux desktop differ: a Linux user meets systemd units, a notification
// area and programs known by their execute bit, not MS Windows Services, a
// task manager and ".exe" files.
struct DesktopWays {
  // Above the Options dialog's list of services.
  std::string servicesLabel;
  // The second line of the warning of a refused second copy: where the
  // person finds the copy that runs.
  std::string findRunningCopy;
  // The administration tool picker's filters, "description|mask|...", the
  // first shown at the start. The mask kProgramsMask stands for the files
  // that the user may run.
  std::string toolFilter;
  // Whether two service names that differ only in letter case name one
  // service: the SCM ignores case, systemd does not.
  bool serviceNamesIgnoreCase = true;
  // Whether the Options dialog lists the PostgreSQL units first, each with
  // what it is (see service/service_list.h).
  bool postgresServicesFirst = false;
};

// The mask of the files that the user may run, by their execute bit,
// whatever their names.
inline constexpr char kProgramsMask[] = "<programs>";

DesktopWays WindowsWays();
DesktopWays LinuxWays();
// The ways of the system this program was built for.
const DesktopWays& ThisDesktop();

}  // namespace platform
