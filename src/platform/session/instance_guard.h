#pragma once

#include <string>

// One copy of the program per logon session.
namespace platform {

enum class InstanceGuard {
  Taken,          // this process now holds the guard until it ends
  HeldByAnother,  // another running copy holds it
  Blocked,        // its place belongs to someone else, who could let a second copy run
  Unavailable,    // the guard could not be set up; the program runs without it
};

// Takes the session's guard named `name`, without waiting. The guard is held
// until the process ends, however it ends, and is never released before.
InstanceGuard TakeInstanceGuard(const std::string& name);

// Whether a copy that got `guard` must not run: another copy runs, or might.
inline bool MustRefuseStart(InstanceGuard guard) {
  return guard == InstanceGuard::HeldByAnother || guard == InstanceGuard::Blocked;
}

}  // namespace platform
