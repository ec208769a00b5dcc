/*
 * Plays a service manager from two tables: services_ with the scripted states, and open_ with the
 * handles given out. Most calls pass through Refused, which records them in `calls`, then lets
 * `raise` throw, then asks `refuse`. Requests change no state; a test scripts what later reads
 * will see. FakeWaiting writes into the same record, which puts sleeps and cursor changes in order
 * with the calls.
 */
#include "support/fake_service_manager.h"

#include <algorithm>
#include <stdexcept>

namespace {
// The bytes one ENUM_SERVICE_STATUSW record and its two UTF-16 names take in
// the 32-bit layout.
std::size_t RecordBytes(const std::string& name, const std::string& displayName) {
  // The 36 bytes are two 4-byte pointers and seven 4-byte status fields. Each name adds two bytes
  // a character and a terminator, so "pg" shown as "pg" takes 36 + 6 + 6 = 48.
  return 36 + 2 * (name.size() + 1) + 2 * (displayName.size() + 1);
}
}  // namespace

// With no states given, status reads of the service fail.
void FakeServiceManager::AddService(const std::string& name, std::vector<std::uint32_t> states,
                                    const std::string& displayName) {
  services_.push_back({name, {displayName.empty() ? name : displayName, {states.begin(), states.end()}}});
}

void FakeServiceManager::Script(const std::string& name, std::vector<std::uint32_t> states) {
  for (auto& [serviceName, service] : services_)
    if (serviceName == name) service.states.assign(states.begin(), states.end());
}

// Handles already open on the service stay open, but status reads through them now fail.
void FakeServiceManager::RemoveService(const std::string& name) {
  std::erase_if(services_, [&](const auto& entry) { return entry.first == name; });
}

void FakeServiceManager::RefuseForTheRequest(std::string what, bool forWantOfRights) {
  denied = forWantOfRights;
  // The count lives inside the stored function and starts afresh with each call of this method.
  // For "OpenManager" the first open passes, the second is refused and the third passes again.
  refuse = [what, managerOpens = 0](const Call& call) mutable {
    if (call.what == "OpenManager") ++managerOpens;
    if (what == "OpenManager") return call.what == "OpenManager" && managerOpens == 2;
    // A state read opens the service with query access alone, so any other access marks the
    // request.
    if (what == "OpenService") return call.what == "OpenService" && call.value != platform::scm::kServiceQueryStatus;
    return !what.empty() && call.what == what;
  };
}

// Refused calls count too, as they are recorded before they are judged.
int FakeServiceManager::CountOf(const std::string& what) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
}

bool FakeServiceManager::Refused(const Call& call) {
  // Recorded first, so that a call which throws can still be seen. One that throws never reaches
  // `refuse` and does not advance its count of manager opens.
  calls.push_back(call);
  if (raise(call)) throw std::out_of_range("raised by the fake for " + call.what);
  return refuse(call);
}

FakeServiceManager::Handle FakeServiceManager::Open(Call call, const std::string& opened) {
  if (Refused(call)) return 0;
  const Handle handle = next_++;
  // The last record is the one Refused has just added, which holds as long as `raise` and `refuse`
  // make no calls on the fake themselves. Handles count up from 100 and are not reused, so a late
  // close cannot hit a newer handle.
  calls.back().opened = handle;
  open_[handle] = opened;
  return handle;
}

FakeServiceManager::Handle FakeServiceManager::OpenManager(const std::string& machine, std::uint32_t access) {
  return Open({"OpenManager", machine, access}, "");
}

FakeServiceManager::Handle FakeServiceManager::OpenService(Handle manager, const std::string& name,
                                                           std::uint32_t access) {
  const bool known = std::any_of(services_.begin(), services_.end(), [&](const auto& s) { return s.first == name; });
  // Looking up a missing key with [] would add it and make it count as an open handle, so contains
  // comes first.
  const bool managerOpen = open_.contains(manager) && open_[manager].empty();
  if (!known || !managerOpen) {
    // An unknown service or a handle that is not an open manager's fails by itself: it is
    // recorded, but `raise` and `refuse` are not asked.
    calls.push_back({"OpenService", name, access, manager});
    return 0;
  }
  return Open({"OpenService", name, access, manager}, name);
}

bool FakeServiceManager::QueryStatus(Handle service, platform::ServiceStatus& status) {
  const auto name = open_.contains(service) ? open_[service] : "";
  // A refused read returns before the script is touched, so it uses up no state.
  if (Refused({"QueryStatus", name, 0, service})) return false;
  for (auto& [serviceName, s] : services_) {
    if (serviceName != name || s.states.empty()) continue;
    status.currentState = s.states.front();
    // The last state is never removed: a script of two states reads as first, second, second.
    if (s.states.size() > 1) s.states.pop_front();
    status.stoppedForGood = status.currentState == kStoppedForGood;
    // The scripted value is only a marker, so callers get the ordinary stopped state with the flag
    // beside it.
    if (status.stoppedForGood) status.currentState = SERVICE_STOPPED;
    if (status.currentState == SERVICE_STOPPED && endReasons.contains(name)) status.endReason = endReasons[name];
    return status.currentState != kQueryFails;
  }
  return false;
}

bool FakeServiceManager::Start(Handle service) {
  // Kept for RequestDenied, which is asked after the request. If the call throws, the earlier
  // answer stays.
  lastRequestRefused_ = Refused({"Start", open_.contains(service) ? open_[service] : "", 0, service});
  return !lastRequestRefused_;
}

bool FakeServiceManager::Control(Handle service, std::uint32_t control, platform::ServiceStatus&) {
  lastRequestRefused_ = Refused({"Control", open_.contains(service) ? open_[service] : "", control, service});
  return !lastRequestRefused_;
}

std::vector<std::string> FakeServiceManager::Enumerate(Handle manager, std::uint32_t type, std::uint32_t state,
                                                       std::size_t budgetBytes) {
  std::vector<std::string> names;
  // The filters are only noted, not applied to the list. They are stored even when the call is
  // then refused.
  lastEnumerate = {type, state, budgetBytes};
  if (Refused({"Enumerate", "", 0, manager})) return names;
  std::size_t used = 0;
  for (const auto& [name, service] : services_) {
    used += RecordBytes(name, service.displayName);
    // Stops at the first service that does not fit, even if a later one would. With 48 bytes each
    // and a budget of 100, two are listed, as a third would need 144.
    if (used > budgetBytes) break;
    names.push_back(name);
  }
  return names;
}

void FakeServiceManager::Close(Handle handle) {
  calls.push_back({"Close", open_.contains(handle) ? open_[handle] : "", 0, handle});
  if (raise(calls.back())) {
    // The handle counts as closed even when the close throws, so OpenHandles does not report it as
    // left open.
    open_.erase(handle);
    throw std::out_of_range("raised by the fake for Close");
  }
  if (open_.erase(handle) == 0) ++badCloses;
}

void FakeWaiting::Sleep(unsigned milliseconds) {
  ++sleeps;
  // Counted and recorded before `raise` is asked, so a sleep that throws still shows in both.
  manager_.calls.push_back({"Sleep", "", milliseconds});
  if (manager_.raise(manager_.calls.back())) throw std::out_of_range("raised by the fake for Sleep");
}

void FakeWaiting::SetCursor(Cursor newCursor) {
  cursor = newCursor;
  manager_.calls.push_back({"Cursor", newCursor == Cursor::HourGlass ? "HourGlass" : "Default"});
}
