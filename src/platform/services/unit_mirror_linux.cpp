#include "platform/services/unit_mirror_linux.h"

#include <sys/inotify.h>

#include <algorithm>
#include <cstring>

#include "platform/services/kept_file_linux.h"
#include "platform/systemd_states.h"

namespace platform {
namespace {

using namespace sdbus;
using Answer = SystemdConnection::Answer;

constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// An error that says nothing of the unit: the call did not reach systemd or
// its answer did not come back. Any other error is systemd's own no.
bool CallFailed(const sd_bus_error* error) {
  return sd_bus_error_has_names(error, SD_BUS_ERROR_NO_REPLY, SD_BUS_ERROR_TIMEOUT, SD_BUS_ERROR_SERVICE_UNKNOWN,
                                SD_BUS_ERROR_NAME_HAS_NO_OWNER, SD_BUS_ERROR_DISCONNECTED, SD_BUS_ERROR_NO_MEMORY,
                                SD_BUS_ERROR_LIMITS_EXCEEDED, SD_BUS_ERROR_IO_ERROR);
}

// Whether the kernel's freezer of a control group and systemd's FreezerState
// of its unit say the same.
bool KernelAgrees(bool frozen, const std::string& freezer) {
  return frozen ? freezer == "frozen" || freezer == "frozen-by-parent" : freezer == "running";
}

bool SameAnswer(const UnitState& a, const UnitState& b) {
  return a.load == b.load && a.active == b.active && a.freezer == b.freezer;
}

std::string* PropertyTarget(const char* name, UnitState& state, std::string& id) {
  if (std::strcmp(name, "LoadState") == 0) return &state.load;
  if (std::strcmp(name, "ActiveState") == 0) return &state.active;
  if (std::strcmp(name, "FreezerState") == 0) return &state.freezer;
  if (std::strcmp(name, "Id") == 0) return &id;
  return nullptr;
}

// Reads an a{sv} of unit properties into `state` and `id`; the ones it does
// not hold keep their values.
int ReadProperties(sd_bus_message* m, UnitState& state, std::string& id) {
  int r = sd_bus_message_enter_container(m, 'a', "{sv}");
  if (r < 0) return r;
  while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* name = nullptr;
    if ((r = sd_bus_message_read(m, "s", &name)) < 0) return r;
    if (std::string* target = PropertyTarget(name, state, id)) {
      const char* value = nullptr;
      if ((r = sd_bus_message_read(m, "v", "s", &value)) < 0) return r;
      *target = value;
    } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
      return r;
    }
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  }
  return r < 0 ? r : sd_bus_message_exit_container(m);
}

// Whether the invalidated names of a PropertiesChanged hold one we follow.
bool InvalidatesOurs(sd_bus_message* m) {
  char** names = nullptr;
  if (sd_bus_message_read_strv(m, &names) < 0 || !names) return false;
  UnitState probe;
  std::string id;
  bool ours = false;
  for (char** name = names; *name; ++name) {
    ours = ours || PropertyTarget(*name, probe, id) != nullptr;
    free(*name);
  }
  free(names);
  return ours;
}

}  // namespace

UnitMirror::~UnitMirror() = default;

bool UnitMirror::SystemdAnswers() {
  connection_.Process();
  connection_.WaitForFirstAnswer(kQuickWaitUs);
  return connection_.Answers() == Answer::Yes;
}

std::optional<UnitState> UnitMirror::Read(const std::string& unit) {
  if (connection_.Answers() != Answer::Yes) return std::nullopt;
  Entry& entry = Follow(unit);
  entry.lastRead = ++reads_;
  if (entry.call) connection_.WaitUntil([&entry] { return !entry.call; }, entry.askedAt + kQuickWaitUs);
  if (!entry.known || entry.refused) return std::nullopt;
  return entry.state;
}

bool UnitMirror::TakeChange() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

UnitMirror::Entry& UnitMirror::Follow(const std::string& unit) {
  if (const auto it = entries_.find(unit); it != entries_.end()) return *it->second;
  if (entries_.size() >= kMostUnits)
    entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
      return a.second->lastRead < b.second->lastRead;
    }));
  auto& entry = entries_[unit];
  entry = std::make_unique<Entry>();
  entry->mirror = this;
  entry->unit = unit;
  Refresh(*entry);
  return *entry;
}

// LoadUnit, then GetAll on the object it names. A refresh asked while one
// is on its way starts again, so that the answer is no older than the
// reason for asking.
void UnitMirror::Refresh(Entry& entry) {
  entry.call.reset();
  sd_bus* bus = connection_.Bus();
  if (!bus) return;
  sd_bus_slot* slot = nullptr;
  if (sd_bus_call_method_async(bus, &slot, kSystemd, kManagerPath, kManagerInterface, "LoadUnit", OnLoaded, &entry,
                               "s", entry.unit.c_str()) < 0)
    return;
  entry.call.reset(slot);
  entry.askedAt = SystemdConnection::Now();
  ++refreshes_;
}

void UnitMirror::RefreshAll() {
  for (auto& [unit, entry] : entries_) Refresh(*entry);
}

// The answer of a fresh read's call ends that call. A failed call changes
// nothing (a new connection, systemd back or answering again reads the unit
// afresh); systemd's own no means that no unit has the name.
bool UnitMirror::IsError(sd_bus_message* reply, Entry& entry) {
  entry.call.reset();
  if (!sd_bus_message_is_method_error(reply, nullptr)) return false;
  if (!CallFailed(sd_bus_message_get_error(reply))) entry.mirror->Answered(entry, {}, true, true);
  return true;
}

int UnitMirror::OnLoaded(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& entry = *static_cast<Entry*>(data);
  if (IsError(reply, entry)) return 0;
  const char* path = nullptr;
  if (sd_bus_message_read(reply, "o", &path) < 0) return 0;
  if (entry.path != path) {
    entry.path = path;
    entry.mirror->Watch(entry);
  }
  entry.mirror->AskProperties(entry);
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

void UnitMirror::AskProperties(Entry& entry) {
  sd_bus_slot* slot = nullptr;
  if (sd_bus_call_method_async(connection_.Bus(), &slot, kSystemd, entry.path.c_str(), kProperties, "GetAll",
                               OnProperties, &entry, "s", kUnitInterface) < 0)
    return;
  entry.call.reset(slot);
  entry.askedAt = SystemdConnection::Now();  // a read may wait a little for this second call too
}

int UnitMirror::OnProperties(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& entry = *static_cast<Entry*>(data);
  if (IsError(reply, entry)) return 0;
  UnitState state;
  if (ReadProperties(reply, state, entry.id) < 0) return 0;
  entry.mirror->Answered(entry, state, true, false);
  return 0;
}

int UnitMirror::OnPropertiesChanged(sd_bus_message* signal, void* data, sd_bus_error*) {
  auto& entry = *static_cast<Entry*>(data);
  const char* interface = nullptr;
  if (sd_bus_message_read(signal, "s", &interface) < 0 || std::strcmp(interface, kUnitInterface) != 0) return 0;
  UnitState state = entry.state;
  if (ReadProperties(signal, state, entry.id) < 0) return 0;
  entry.loadedByUs = false;  // someone else changed it, so its next unload is not ours
  if (InvalidatesOurs(signal))
    entry.mirror->Refresh(entry);
  else if (entry.known)  // else the first answer, still on its way, is newer than this
    entry.mirror->Answered(entry, state, true, false);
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
  char** folders = nullptr;
  if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_enter_container(reply, 'v', "as") < 0 ||
      sd_bus_message_read_strv(reply, &folders) < 0 || !folders)
    return 0;
  std::vector<std::string> list;
  for (char** folder = folders; *folder; ++folder) {
    list.emplace_back(*folder);
    free(*folder);
  }
  free(folders);
  mirror.folders_.Watch(mirror.connection_.Event(), list, [&mirror] { mirror.RefreshAll(); });
  return 0;
}

std::string UnitMirror::FreezerToAsk() {
  Entry* last = nullptr;
  for (const auto& [unit, entry] : entries_)
    if (!last || entry->lastRead > last->lastRead) last = entry.get();
  if (!last || !last->known || last->path.empty() || !SystemdUnitRuns(last->state.active)) return {};
  // A restart that we did not see as a stop made its group anew.
  if (!last->cgroupWatch) WatchCgroupEvents(*last);
  if (!last->cgroupWatch || !last->kernelFrozen || !KernelAgrees(*last->kernelFrozen, last->state.freezer))
    return last->path;
  return {};
}

void UnitMirror::AskControlGroup(Entry& entry) {
  sd_bus_slot* slot = nullptr;
  if (connection_.Bus() &&
      sd_bus_call_method_async(connection_.Bus(), &slot, kSystemd, entry.path.c_str(), kProperties, "Get",
                               OnControlGroup, &entry, "ss", "org.freedesktop.systemd1.Service", "ControlGroup") >= 0)
    entry.groupCall.reset(slot);
}

int UnitMirror::OnControlGroup(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto& entry = *static_cast<Entry*>(data);
  entry.groupCall.reset();
  const char* group = nullptr;
  if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "v", "s", &group) >= 0)
    entry.mirror->SetControlGroup(entry, group);
  return 0;
}

void UnitMirror::SetControlGroup(Entry& entry, std::string group) {
  entry.controlGroup = std::move(group);
  entry.cgroupWatch.reset();
  entry.kernelFrozen.reset();
  entry.cgroupEvents = UnitCgroupEvents(connection_.SystemdPid(), entry.controlGroup);
  WatchCgroupEvents(entry);
}

// The watch is in place before the first read of the file, so that no
// change falls between the two.
void UnitMirror::WatchCgroupEvents(Entry& entry) {
  sd_event_source* source = nullptr;
  if (entry.cgroupEvents.empty() || sd_event_add_inotify(connection_.Event(), &source, entry.cgroupEvents.c_str(),
                                                         IN_MODIFY, OnCgroupEvents, &entry) < 0)
    return;
  entry.cgroupWatch.reset(source);
  ReadKernelFreezer(entry);
}

void UnitMirror::ReadKernelFreezer(Entry& entry) {
  entry.kernelFrozen = CgroupFrozen(KeptFile(entry.cgroupEvents).Read().value_or(""));
  if (entry.known && !entry.call && entry.kernelFrozen && !KernelAgrees(*entry.kernelFrozen, entry.state.freezer))
    connection_.AskFreezer(entry.path);
}

int UnitMirror::OnCgroupEvents(sd_event_source*, const struct inotify_event* event, void* data) {
  auto& entry = *static_cast<Entry*>(data);
  if (event->mask & IN_IGNORED) {  // the group is gone: the unit stopped
    entry.cgroupWatch.reset();
    return 0;
  }
  entry.mirror->ReadKernelFreezer(entry);
  return 0;
}

void UnitMirror::FreezerRead(const std::string& path, const std::string& state) {
  for (auto& [unit, entry] : entries_) {
    if (entry->path != path || !entry->known || entry->call) continue;
    UnitState read = entry->state;
    read.freezer = state;
    Answered(*entry, read, true, false);
  }
}

// A unit that begins to run gets a control group, where the kernel keeps
// its freezer.
void UnitMirror::Answered(Entry& entry, const UnitState& state, bool known, bool refused) {
  if (entry.known != known || entry.refused != refused || !SameAnswer(entry.state, state)) changed_ = true;
  const bool began = SystemdUnitRuns(state.active) && !(entry.known && SystemdUnitRuns(entry.state.active));
  entry.state = state;
  entry.known = known;
  entry.refused = refused;
  if (!SystemdUnitRuns(state.active)) SetControlGroup(entry, {});
  if (began && !entry.path.empty()) AskControlGroup(entry);
}

void UnitMirror::Dropping() {
  reloading_.reset();
  filesChanged_.reset();
  removed_.reset();
  unitPath_.reset();
  for (auto& [unit, entry] : entries_) {
    entry->call.reset();
    entry->changes.reset();
    entry->groupCall.reset();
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
  sd_bus_call_method_async(bus, nullptr, kSystemd, kManagerPath, kManagerInterface, "Subscribe", nullptr, nullptr, "");
  sd_bus_slot* raw = nullptr;
  if (sd_bus_call_method_async(bus, &raw, kSystemd, kManagerPath, kProperties, "Get", OnUnitPath, this, "ss",
                               kManagerInterface, "UnitPath") >= 0)
    unitPath_.reset(raw);
  RefreshAll();
}

}  // namespace platform
