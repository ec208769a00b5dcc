#pragma once

#include <string>

// One copy of the program per logon session.
namespace platform {

enum class InstanceGuard {
  Taken,          // this process now holds the guard until it ends
  HeldByAnother,  // another running copy holds it
  Unavailable,    // the guard could not be set up; the program runs without it
};

// Takes the session's guard named `name`, without waiting. The guard is held
// until the process ends, however it ends, and is never released before.
InstanceGuard TakeInstanceGuard(const std::string& name);

}  // namespace platform
