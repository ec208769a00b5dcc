#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/sd_bus_types_linux.h"
#include "platform/services/systemd_connection_linux.h"
#include "platform/services/unit_folders_watch_linux.h"

namespace platform {

// What systemd says of a unit, as a direct query would read it now.
struct UnitState {
  std::string load;     // LoadState: "loaded", "not-found", "masked", ...
  std::string active;   // ActiveState
  std::string freezer;  // FreezerState
};

// The state of the units asked for, kept exact by systemd's own signals, so
// that a read makes no round trip. A unit is followed from its first read:
// LoadUnit gives its object, GetAll its properties, and from then on
//   - PropertiesChanged on its object carries every change of its state but
//     the freezer's, which systemd (252) changes without a signal: the
//     kernel's freezer of a running unit (its control group's cgroup.events,
//     which the kernel marks modified on each change) is watched, and
//     systemd is asked for the FreezerState when the two differ, then at
//     each look while the unit read last still differs, so that a freeze or
//     thaw is seen at once;
//   - UnitRemoved says that systemd unloaded it: a new load would read its
//     unit files afresh, so it is loaded once to see what that gives (and
//     not again for the unload that follows our own load);
//   - Reloading, UnitFilesChanged and a change in the unit folders (which
//     systemd reads again for a unit that is not loaded, without a reload)
//     may change what its files say, and a
//     new connection, systemd back on the bus (a reexec) or answering again
//     may mean that signals were missed: each reads it afresh.
// The match rules are in place before the read that they follow, so that no
// change falls between the two; systemd's signals and answers come in the
// order in which it sent them.
class UnitMirror : public SystemdConnection::Listener {
 public:
  explicit UnitMirror(SystemdConnection& connection) : connection_(connection) {}
  ~UnitMirror() override;

  // Handles what arrived and says whether systemd answers; waits a little
  // for the first answer on a new connection.
  bool SystemdAnswers();
  // The state of `unit` (a name with its ".service"), or none when systemd
  // does not answer, has said that no unit has the name, or has not yet
  // answered about it. It answers from what was handled last (a read begins
  // with SystemdAnswers). A unit read for the first time, or read while a
  // fresh read of it is on its way, waits for that read at most kQuickWaitUs
  // after it was asked; every other read answers at once.
  std::optional<UnitState> Read(const std::string& unit);
  // Whether a state that Read gives changed since the last call.
  bool TakeChange();
  // How many fresh reads were asked (LoadUnit, then GetAll), for tests.
  std::uint64_t Refreshes() const { return refreshes_; }

  void Dropping() override;
  void Ready(sd_bus* bus) override;
  // The unit read last, while it runs (only a running unit can be frozen),
  // when the kernel's freezer of its control group says otherwise than its
  // FreezerState, or when that is not watched.
  std::string FreezerToAsk() override;
  void FreezerRead(const std::string& path, const std::string& state) override;

  // How long a read may wait for an answer that is on its way.
  static constexpr std::uint64_t kQuickWaitUs = 50'000;
  // The units followed at most; the one read longest ago goes first.
  static constexpr std::size_t kMostUnits = 16;

 private:
  struct Entry {
    UnitMirror* mirror = nullptr;
    std::string unit, path, id;
    UnitState state;
    bool known = false;    // systemd has answered since following began
    bool refused = false;  // systemd has said that no unit has this name
    bool loadedByUs = false;  // unloaded, then loaded by our own read
    std::string controlGroup;          // while it runs, as systemd names it
    std::string cgroupEvents;          // that group's cgroup.events, as we see it
    sdbus::EventSource cgroupWatch;    // on that file
    std::optional<bool> kernelFrozen;  // what that file said last
    std::uint64_t askedAt = 0;
    std::uint64_t lastRead = 0;
    sdbus::Slot call, changes, removal, groupCall;
  };

  static bool IsError(sd_bus_message* reply, Entry& entry);
  static int OnLoaded(sd_bus_message* reply, void* entry, sd_bus_error*);
  static int OnProperties(sd_bus_message* reply, void* entry, sd_bus_error*);
  static int OnPropertiesChanged(sd_bus_message* signal, void* entry, sd_bus_error*);
  static int OnUnitRemoved(sd_bus_message* signal, void* entry, sd_bus_error*);
  static int OnFilesChanged(sd_bus_message* signal, void* mirror, sd_bus_error*);
  static int OnUnitPath(sd_bus_message* reply, void* mirror, sd_bus_error*);
  static int OnControlGroup(sd_bus_message* reply, void* entry, sd_bus_error*);
  static int OnCgroupEvents(sd_event_source* source, const struct inotify_event* event, void* entry);
  void AskControlGroup(Entry& entry);
  void SetControlGroup(Entry& entry, std::string group);
  void WatchCgroupEvents(Entry& entry);
  void ReadKernelFreezer(Entry& entry);

  Entry& Follow(const std::string& unit);
  void Refresh(Entry& entry);
  void RefreshAll();
  void AskProperties(Entry& entry);
  void Watch(Entry& entry);
  void Answered(Entry& entry, const UnitState& state, bool known, bool refused);

  SystemdConnection& connection_;
  std::map<std::string, std::unique_ptr<Entry>> entries_;
  sdbus::Slot reloading_, filesChanged_, removed_, unitPath_;
  UnitFoldersWatch folders_;
  std::uint64_t reads_ = 0, refreshes_ = 0;
  bool changed_ = false;
};

}  // namespace platform
