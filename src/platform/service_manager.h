#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_source.h"

// The system's service manager, in the shape of the Windows Service Control
// Manager: open the manager, open a service on it, query, start, stop,
// enumerate, close. Handles are opaque numbers, 0 meaning a failed open.
// Every call reports through its result; the service operations catch at
// their edge whatever a backend raises all the same.
namespace platform {

// Access masks and codes, with the values Windows gives them.
namespace scm {
inline constexpr std::uint32_t kManagerConnect = 0x0001;      // SC_MANAGER_CONNECT
inline constexpr std::uint32_t kManagerAllAccess = 0xF003F;   // SC_MANAGER_ALL_ACCESS
inline constexpr std::uint32_t kServiceQueryStatus = 0x0004;  // SERVICE_QUERY_STATUS
inline constexpr std::uint32_t kServiceStart = 0x0010;        // SERVICE_START
inline constexpr std::uint32_t kServiceStop = 0x0020;         // SERVICE_STOP
inline constexpr std::uint32_t kGenericExecute = 0x20000000;  // GENERIC_EXECUTE
inline constexpr std::uint32_t kControlStop = 1;              // SERVICE_CONTROL_STOP
inline constexpr std::uint32_t kTypeWin32 = 0x30;             // SERVICE_WIN32
inline constexpr std::uint32_t kStateActive = 1;              // SERVICE_ACTIVE
inline constexpr std::uint32_t kStateInactive = 2;            // SERVICE_INACTIVE
inline constexpr std::uint32_t kStateAll = 3;                 // SERVICE_STATE_ALL
}  // namespace scm

// A service's status: its current state (1 to 7), and whether it stopped
// for good, so that a start it was asked for has ended: it stopped with an
// exit code (Windows), or no job is left for it (systemd). A stopped
// service also says how its last run ended where that was not a clean end
// ("killed by signal KILL", "exited with status 1"); empty otherwise.
struct ServiceStatus {
  std::uint32_t currentState = 0;
  bool stoppedForGood = false;
  std::string endReason;
};

class ServiceManager {
 public:
  using Handle = std::uintptr_t;

  virtual ~ServiceManager() = default;

  // The manager of `machine` (empty: this computer) with `access`.
  virtual Handle OpenManager(const std::string& machine, std::uint32_t access) = 0;
  // The service registered as `name`, with `access`.
  virtual Handle OpenService(Handle manager, const std::string& name, std::uint32_t access) = 0;
  virtual bool QueryStatus(Handle service, ServiceStatus& status) = 0;
  // Asks for the start; true when the manager accepted the request.
  virtual bool Start(Handle service) = 0;
  // Sends a control such as kControlStop; true when it was accepted.
  virtual bool Control(Handle service, std::uint32_t control, ServiceStatus& status) = 0;
  // The names of the services that match the type and state filters, as
  // many as fit in one buffer of `budgetBytes` where the manager has such a
  // limit, in the manager's order.
  virtual std::vector<std::string> Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                             std::size_t budgetBytes) = 0;
  // Whether the last Start or Control on `service` was refused for want of
  // rights, where a manager checks them only then (after asking the user for
  // a password): that is reported as a service that could not be opened for
  // the request.
  virtual bool RequestDenied(Handle /*service*/) const { return false; }
  // While a request waits for the person at the desktop's password prompt,
  // the manager runs `meanwhile` every few hundredths of a second, so that
  // the program keeps answering; a manager that never asks a person for a
  // password has no use for it.
  virtual void WhileAPersonAnswers(std::function<void()> /*meanwhile*/) {}
  virtual void Close(Handle handle) = 0;

  // What the program body watches for this manager, or null when it learns
  // nothing by itself (every read asks the manager).
  virtual EventSource* Events() { return nullptr; }
};

// A handle that closes itself: every path out of a scope closes what it opened.
class ScopedHandle {
 public:
  ScopedHandle(ServiceManager& manager, ServiceManager::Handle handle) : manager_(manager), handle_(handle) {}
  // A close that raises is a close done: nothing escapes a destructor.
  ~ScopedHandle() {
    if (handle_ == 0) return;
    try {
      manager_.Close(handle_);
    } catch (...) {
    }
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  explicit operator bool() const { return handle_ != 0; }
  ServiceManager::Handle get() const { return handle_; }

 private:
  ServiceManager& manager_;
  ServiceManager::Handle handle_;
};

}  // namespace platform
