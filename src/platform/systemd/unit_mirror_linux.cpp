#include "platform/systemd/unit_mirror_linux.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/systemd/run_end.h"
#include "platform/systemd/states.h"

namespace platform {
namespace {

using namespace sdbus;

// What the display shows: a job alone changes nothing of it.
bool SameState(const UnitState& a, const UnitState& b) {
  return a.load == b.load && a.active == b.active && a.freezer == b.freezer;
}

std::string* PropertyTarget(const char* name, UnitState& state) {
  if (std::strcmp(name, "LoadState") == 0) return &state.load;
  if (std::strcmp(name, "ActiveState") == 0) return &state.active;
  if (std::strcmp(name, "SubState") == 0) return &state.sub;
  if (std::strcmp(name, "FreezerState") == 0) return &state.freezer;
  if (std::strcmp(name, "Result") == 0) return &state.result;
  return nullptr;
}

// The numbers among them; NRestarts is a "u", read into the same bits.
void* NumberTarget(const char* name, UnitState& state, char& type) {
  type = 'i';
  if (std::strcmp(name, "ExecMainCode") == 0) return &state.execMainCode;
  if (std::strcmp(name, "ExecMainStatus") == 0) return &state.execMainStatus;
  type = 'u';
  if (std::strcmp(name, "NRestarts") == 0) return &state.restarts;
  return nullptr;
}

bool IsOurs(const char* name) {
  UnitState probe;
  char type = 0;
  return PropertyTarget(name, probe) || NumberTarget(name, probe, type);
}

int ReadNumber(sd_bus_message* m, char type, void* target) {
  const char signature[] = {type, '\0'};
  return sd_bus_message_read(m, "v", signature, target);
}

// Job is a (uo): the job's id, 0 for none, and its object.
int ReadJob(sd_bus_message* m, bool& pending) {
  std::uint32_t id = 0;
  const char* path = nullptr;
  const int r = sd_bus_message_read(m, "v", "(uo)", &id, &path);
  if (r >= 0) pending = id != 0;
  return r;
}

// Reads an a{sv} of unit properties into `state`; the ones it does not
// hold keep their values.
int ReadProperties(sd_bus_message* m, UnitState& state) {
  int r = sd_bus_message_enter_container(m, 'a', "{sv}");
  if (r < 0) return r;
  while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* name = nullptr;
    if ((r = sd_bus_message_read(m, "s", &name)) < 0) return r;
    if (std::strcmp(name, "Job") == 0) {
      if ((r = ReadJob(m, state.jobPending)) < 0) return r;
    } else if (std::string* target = PropertyTarget(name, state)) {
      const char* value = nullptr;
      if ((r = sd_bus_message_read(m, "v", "s", &value)) < 0) return r;
      *target = value;
    } else if (char type = 0; void* number = NumberTarget(name, state, type)) {
      if ((r = ReadNumber(m, type, number)) < 0) return r;
    } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
      return r;
    }
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  }
  return r < 0 ? r : sd_bus_message_exit_container(m);
}

// Whether the invalidated names of a PropertiesChanged hold one we follow.
bool InvalidatesOurs(sd_bus_message* m) {
  std::vector<std::string> names;
  if (!ReadStrings(m, names)) return false;
  return std::any_of(names.begin(), names.end(), [](const std::string& name) { return IsOurs(name.c_str()); });
}

// A unit between a crash and systemd's own restart is activating, and
// so no longer runs.
bool Runs(const UnitState& state) { return SystemdUnitRuns(state.active); }

}  // namespace

UnitMirror::Entry::Entry(UnitMirror& owner, std::string name)
    : mirror(owner),
      unit(std::move(name)),
      freezer(owner.connection_, [this](const std::string& read) { mirror.FreezerRead(*this, read); }) {}

UnitMirror::~UnitMirror() = default;

RunEnds UnitMirror::RunEndsOf(const std::string& unit) const {
  const auto it = entries_.find(unit);
  return it == entries_.end() ? RunEnds{} : it->second->ends;
}

// A unit followed from this read on has its question sent now: the call may
// wait in the bus's queue until a pass of the loop.
UnitRead UnitMirror::Followed(const std::string& unit) {
  bool fresh = false;
  Entry& entry = Follow(unit, fresh);
  if (fresh) connection_.Process();
  if (!entry.known || entry.call) return {};
  if (entry.refused) return {UnitRead::Result::NoSuchUnit, {}};
  return {UnitRead::Result::State, entry.state};
}

// An answer asked for before this read began may be older than the read:
// the question is asked anew.
UnitRead UnitMirror::Ask(const std::string& unit, std::uint64_t timeoutUs) {
  if (liveness_.Hangs()) return {UnitRead::Result::Unanswered, {}};
  bool fresh = false;
  Entry& entry = Follow(unit, fresh);
  if (!fresh) Refresh(entry);
  if (!connection_.WaitUntil([&entry] { return !entry.call; }, timeoutUs)) {
    liveness_.Unanswered();
    return {UnitRead::Result::Unanswered, {}};
  }
  if (!entry.answered) return {UnitRead::Result::Unreached, {}};
  if (entry.refused) return {UnitRead::Result::NoSuchUnit, {}};
  return {UnitRead::Result::State, entry.state};
}

bool UnitMirror::TakeChange() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

UnitMirror::Entry& UnitMirror::Follow(const std::string& unit, bool& fresh) {
  auto it = entries_.find(unit);
  fresh = it == entries_.end();
  if (fresh) {
    if (entries_.size() >= kMostUnits)
      entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second->lastRead < b.second->lastRead;
      }));
    it = entries_.emplace(unit, std::make_unique<Entry>(*this, unit)).first;
    Refresh(*it->second);
  }
  it->second->lastRead = ++reads_;
  return *it->second;
}

// LoadUnit, then GetAll on the object it names. A refresh asked while one
// is on its way starts again, so that the answer is no older than the
// reason for asking.
void UnitMirror::Refresh(Entry& entry) {
  entry.answered = false;
  entry.call.reset();
  Message load = ManagerCall(connection_.Bus(), "LoadUnit");
  if (!load || sd_bus_message_append(load.get(), "s", entry.unit.c_str()) < 0) return;
  entry.call = connection_.Send(load, OnLoaded, &entry);
  if (entry.call) ++refreshes_;
}

void UnitMirror::RefreshAll() {
  for (auto& [unit, entry] : entries_) Refresh(*entry);
}

// The answer of a fresh read's call ends that call. A call that did not
// reach systemd changes nothing (a new connection, or systemd back, reads
// the unit afresh); systemd's own no means that no unit can have the name.
bool UnitMirror::IsError(sd_bus_message* reply, Entry& entry) {
  entry.call.reset();
  entry.mirror.liveness_.Heard(reply);
  const sd_bus_error* error = ErrorOf(reply);
  if (!error) return false;
  if (!NeverReachedSystemd(error)) entry.mirror.Answered(entry, {}, true, true);
  return true;
}

int UnitMirror::OnLoaded(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& entry = *static_cast<Entry*>(data);
  if (IsError(reply, entry)) return 0;
  const char* path = nullptr;
  if (sd_bus_message_read(reply, "o", &path) < 0) return 0;
  if (entry.path != path) {
    entry.path = path;
    entry.mirror.Watch(entry);
  }
  // Every interface's properties at once: the Unit's and the Service's.
  entry.call = entry.mirror.connection_.Send(
      PropertiesCall(entry.mirror.connection_.Bus(), entry.path, "GetAll", ""), OnProperties, &entry);
  return 0;
}

// The rule goes to the bus before the GetAll goes to systemd, and the bus
// handles our messages in order: every change after the answer is seen.
void UnitMirror::Watch(Entry& entry) {
  sd_bus_slot* slot = nullptr;
  entry.changes.reset();
  if (sd_bus_match_signal_async(connection_.Bus(), &slot, kSystemd, entry.path.c_str(), kProperties,
                                "PropertiesChanged", OnPropertiesChanged, nullptr, &entry) >= 0)
    entry.changes.reset(slot);
}

int UnitMirror::OnProperties(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& entry = *static_cast<Entry*>(data);
  if (IsError(reply, entry)) return 0;
  UnitState state;
  if (ReadProperties(reply, state) < 0) return 0;
  entry.mirror.Answered(entry, state, false, true);
  return 0;
}

int UnitMirror::OnPropertiesChanged(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto& entry = *static_cast<Entry*>(data);
  const char* interface = nullptr;
  if (sd_bus_message_read(signal, "s", &interface) < 0) return 0;
  if (std::strcmp(interface, kUnitInterface) != 0 && std::strcmp(interface, kServiceInterface) != 0) return 0;
  UnitState state = entry.state;
  if (ReadProperties(signal, state) < 0) return 0;
  entry.loadedByUs = false;  // someone else changed it, so its next unload is not ours
  if (InvalidatesOurs(signal))
    entry.mirror.Refresh(entry);
  else if (entry.known && !entry.call)  // else the fresh read on its way is newer than this
    entry.mirror.Answered(entry, state, false, false);
  return 0;
}

// Unloaded: a new load reads the unit files afresh, which may give another
// LoadState than the loaded unit had (a file removed or masked without a
// reload). Our own load to see it is unloaded again in its turn; that
// unload is not followed by another load.
int UnitMirror::OnUnitRemoved(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto& mirror = *static_cast<UnitMirror*>(data);
  const char *id = nullptr, *path = nullptr;
  if (sd_bus_message_read(signal, "so", &id, &path) < 0) return 0;
  for (auto& [unit, entry] : mirror.entries_) {
    if (entry->path != path || entry->loadedByUs) continue;
    mirror.Refresh(*entry);
    entry->loadedByUs = true;
  }
  return 0;
}

int UnitMirror::OnFilesChanged(sd_bus_message*, void* data, sd_bus_error*) {
  static_cast<UnitMirror*>(data)->RefreshAll();
  return 0;
}

int UnitMirror::OnUnitPath(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& mirror = *static_cast<UnitMirror*>(data);
  mirror.unitPath_.reset();
  std::vector<std::string> folders;
  if (ErrorOf(reply) || sd_bus_message_enter_container(reply, 'v', "as") < 0 || !ReadStrings(reply, folders))
    return 0;
  mirror.folders_.Watch(mirror.connection_.Event(), folders, [&mirror] { mirror.RefreshAll(); });
  return 0;
}

// Every answer of a fresh read is news for the display, which showed
// nothing new while it was on its way. Only a running unit has a freezer.
void UnitMirror::Answered(Entry& entry, const UnitState& state, bool refused, bool freshRead) {
  const bool ended = !refused && CountRunEnds(entry, state);
  if (ended || freshRead || entry.refused != refused || !SameState(entry.state, state)) changed_ = true;
  entry.state = state;
  entry.known = true;
  entry.answered = entry.answered || freshRead;
  entry.refused = refused;
  if (SystemdUnitRuns(state.active) && !entry.path.empty())
    entry.freezer.Running(entry.path, state.freezer);
  else
    entry.freezer.Stop();
}

// A run ends when the unit leaves the running states; systemd's own
// restart then counts that end once more in NRestarts (as it goes from
// failed to auto-restart), before the unit runs again. A restart that no
// such change showed is an end of its own.
// Whether an end was counted.
bool UnitMirror::CountRunEnds(Entry& entry, const UnitState& now) {
  if (!entry.known || entry.refused) {
    entry.endsAwaitingRestart = 0;
    return false;
  }
  const UnitState& before = entry.state;
  std::uint64_t ends = 0;
  if (Runs(before) && !Runs(now)) {
    ++ends;
    ++entry.endsAwaitingRestart;
  }
  if (now.restarts > before.restarts) {
    const std::uint32_t restarts = now.restarts - before.restarts;
    const std::uint32_t awaited = std::min(restarts, entry.endsAwaitingRestart);
    entry.endsAwaitingRestart -= awaited;
    ends += restarts - awaited;
  }
  if (Runs(now)) entry.endsAwaitingRestart = 0;  // a restart from now on follows a new end
  if (ends == 0) return false;
  entry.ends.count += ends;
  entry.ends.lastReason = SystemdRunEndReason(now.result, now.execMainCode, now.execMainStatus);
  return true;
}

// An answer of the freezer's own question; a fresh read on its way brings
// the FreezerState with the rest.
void UnitMirror::FreezerRead(Entry& entry, const std::string& freezer) {
  if (!entry.known || entry.call) return;
  UnitState read = entry.state;
  read.freezer = freezer;
  Answered(entry, read, false, false);
}

void UnitMirror::Dropping() {
  reloading_.reset();
  filesChanged_.reset();
  removed_.reset();
  unitPath_.reset();
  for (auto& [unit, entry] : entries_) {
    entry->call.reset();
    entry->changes.reset();
    entry->freezer.Stop();
    entry->path.clear();
  }
}

// systemd sends a unit's signals only while some client is subscribed; a
// second Subscribe of ours is refused harmlessly.
void UnitMirror::Ready(sd_bus* bus) {
  const auto watchManager = [&](sdbus::Slot& slot, const char* member, sd_bus_message_handler_t handler) {
    if (slot) return;
    sd_bus_slot* raw = nullptr;
    if (sd_bus_match_signal_async(bus, &raw, kSystemd, kManagerPath, kManagerInterface, member, handler, nullptr,
                                  this) >= 0)
      slot.reset(raw);
  };
  watchManager(reloading_, "Reloading", OnFilesChanged);
  watchManager(filesChanged_, "UnitFilesChanged", OnFilesChanged);
  watchManager(removed_, "UnitRemoved", OnUnitRemoved);
  connection_.Send(ManagerCall(bus, "Subscribe"), nullptr, nullptr);
  unitPath_ = connection_.Send(PropertiesCall(bus, kManagerPath, "Get", kManagerInterface, "UnitPath"), OnUnitPath,
                               this);
  RefreshAll();
}

}  // namespace platform
