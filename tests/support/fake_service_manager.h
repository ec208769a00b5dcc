#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/service_manager.h"
#include "service/start_stop.h"

// An in-memory service manager for tests. Each service's states are
// scripted per status read: every read takes the next state, and the last
// one holds. Any call can be refused, and every call and every open handle
// is recorded.
class FakeServiceManager : public platform::ServiceManager {
 public:
  // A scripted state that makes the status query itself fail.
  static constexpr std::uint32_t kQueryFails = 0;
  // A scripted state: stopped for good (a start that failed).
  static constexpr std::uint32_t kStoppedForGood = 101;

  struct Call {
    std::string what;  // "OpenManager", "OpenService", "QueryStatus", "Start", "Control", "Enumerate",
                       // "Close", and the waiting's "Sleep" and "Cursor"
    std::string name;  // the machine, the service, or the cursor ("HourGlass", "Default")
    std::uint32_t value = 0;  // the access, the control or the milliseconds
    Handle handle = 0;        // the handle used (for an open of a service, its manager's)
    Handle opened = 0;        // the handle an open gave

    bool operator==(const Call&) const = default;
    friend void PrintTo(const Call& c, std::ostream* os) {
      *os << c.what << "(" << c.name << ", " << c.value << ", " << c.handle << ") -> " << c.opened;
    }
  };

  void AddService(const std::string& name, std::vector<std::uint32_t> states,
                  const std::string& displayName = "");
  // Replaces a service's remaining states.
  void Script(const std::string& name, std::vector<std::uint32_t> states);
  void RemoveService(const std::string& name);

  // Calls for which this gives true are refused: an open gives 0, a request false.
  std::function<bool(const Call&)> refuse = [](const Call&) { return false; };
  // Refuses `what` ("OpenManager", "OpenService", "Start", "Control", or ""
  // for nothing) where start or stop makes it for its request, never where a
  // state read does: the request's manager open is the second one.
  // `forWantOfRights` makes it a refusal for want of rights (`denied`).
  void RefuseForTheRequest(std::string what, bool forWantOfRights = false);
  // Whether a refused Start or Control was refused for want of rights.
  bool denied = false;
  // Calls for which this gives true raise std::out_of_range (as a failed
  // read of /proc would), after they are recorded; the waiting's sleeps too.
  std::function<bool(const Call&)> raise = [](const Call&) { return false; };

  // How each service's last run ended, as every read of it stopped says.
  std::map<std::string, std::string> endReasons;

  std::vector<Call> calls;
  // The filters and budget of the last enumeration.
  struct Filters {
    std::uint32_t type = 0, state = 0;
    std::size_t budgetBytes = 0;
  } lastEnumerate;
  int CountOf(const std::string& what) const;
  std::size_t OpenHandles() const { return open_.size(); }
  // Closes of handles that were not open.
  int badCloses = 0;

  Handle OpenManager(const std::string& machine, std::uint32_t access) override;
  Handle OpenService(Handle manager, const std::string& name, std::uint32_t access) override;
  bool QueryStatus(Handle service, platform::ServiceStatus& status) override;
  bool Start(Handle service) override;
  bool Control(Handle service, std::uint32_t control, platform::ServiceStatus& status) override;
  std::vector<std::string> Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                     std::size_t budgetBytes) override;
  bool RequestDenied(Handle) const override { return lastRequestRefused_ && denied; }
  void Close(Handle handle) override;

 private:
  struct Service {
    std::string displayName;
    std::deque<std::uint32_t> states;
  };
  bool Refused(const Call& call);
  Handle Open(Call call, const std::string& opened);

  std::vector<std::pair<std::string, Service>> services_;  // in the manager's order
  std::map<Handle, std::string> open_;                      // handle -> "" for a manager, else the service
  Handle next_ = 100;
  bool lastRequestRefused_ = false;
};

// Waiting that takes no time and writes its sleeps and cursor changes into
// the manager's call record, so that a test sees them in order with the reads.
class FakeWaiting : public Waiting {
 public:
  explicit FakeWaiting(FakeServiceManager& manager) : manager_(manager) {}

  void Sleep(unsigned milliseconds) override;
  void SetCursor(Cursor cursor) override;

  Cursor cursor = Cursor::Default;
  int sleeps = 0;

 private:
  FakeServiceManager& manager_;
};
