// The guard is a named mutex in the logon session's namespace. Its handle is
// never closed: the copy that owns it keeps it until its process ends.
#include <windows.h>

#include "platform/session/instance_guard.h"
#include "platform/text/utf16.h"

namespace platform {

InstanceGuard TakeInstanceGuard(const std::string& name) {
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, Widen(name).c_str());
  switch (WaitForSingleObject(mutex, 0)) {
    case WAIT_TIMEOUT: return InstanceGuard::HeldByAnother;
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED: return InstanceGuard::Taken;
    default: return InstanceGuard::Unavailable;  // no mutex: the program runs without a guard
  }
}

}  // namespace platform
