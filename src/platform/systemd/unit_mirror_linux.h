#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/event_source.h"
#include "platform/systemd/connection_linux.h"
#include "platform/systemd/liveness_linux.h"
#include "platform/systemd/unit_folders_watch_linux.h"
#include "platform/systemd/unit_freezer_linux.h"

namespace platform {

// What systemd says of a unit, as a direct query would read it now.
struct UnitState {
  std::string load;     // LoadState: "loaded", "not-found", "masked", ...
  std::string active;   // ActiveState
  std::string freezer;  // FreezerState
  bool jobPending = false;  // Job: a job of systemd's is queued or running for the unit
  // How the service's last run went, from its Service interface.
  std::string sub;     // SubState: "auto-restart" between a crash and systemd's own restart
  std::string result;  // Result: "success", "exit-code", "signal", ...
  std::int32_t execMainCode = 0, execMainStatus = 0;  // how the main process ended, and its status or signal
  std::uint32_t restarts = 0;                          // NRestarts: restarts systemd made by itself
};

// What a read of a unit gives.
struct UnitRead {
  enum class Result {
    State,       // `state` holds what systemd said
    NoSuchUnit,  // systemd said that no unit can have the name
    Pending,     // a fresh read's answer is on its way
    Unreached,   // the question could not reach systemd, or its answer could not come back
    Unanswered,  // systemd did not answer in time, or hangs
  };
  Result result = Result::Pending;
  UnitState state;
};

// The state of the units asked for, kept exact by systemd's own signals, so
// that following a unit makes no round trip. A unit is followed from its
// first read: LoadUnit gives its object, GetAll its properties (a fresh
// read), and from then on
//   - PropertiesChanged on its object carries every change of its state but
//     the freezer's, which UnitFreezerWatch follows (the Service interface's
//     signal, with how its last run ended, comes before the Unit's);
//   - UnitRemoved says that systemd unloaded it: a new load would read its
//     unit files afresh, so it is read afresh once to see what that gives
//     (and not again for the unload that follows our own load);
//   - Reloading, UnitFilesChanged and a change in the unit folders (which
//     systemd reads again for a unit that is not loaded, without a reload)
//     may change what its files say, and a new connection or systemd back
//     on the bus or answering again may mean that signals were missed: each
//     reads it afresh.
// The match rules are in place before the read that they follow, so that no
// change falls between the two; systemd's signals and answers come in the
// order in which it sent them.
class UnitMirror {
 public:
  UnitMirror(SystemdConnection& connection, SystemdLiveness& liveness)
      : connection_(connection), liveness_(liveness) {}
  ~UnitMirror();

  // What is known of `unit` (a name with ".service") from what was handled
  // last, at once: Pending while a fresh read of it is on its way.
  UnitRead Followed(const std::string& unit);
  // Reads `unit` afresh, as a direct query would, and waits for systemd's
  // answer at most `timeoutUs`, handling whatever else arrives meanwhile.
  UnitRead Ask(const std::string& unit, std::uint64_t timeoutUs);
  // How often `unit`'s run ended since it was followed, and how the last
  // one ended: a run that leaves the running states, and a restart of
  // systemd's own that no such change showed (one between two signals).
  RunEnds RunEndsOf(const std::string& unit) const;
  // Whether what Followed gives changed since the last call.
  bool TakeChange();
  // How many fresh reads were asked (LoadUnit, then GetAll), for tests.
  std::uint64_t Refreshes() const { return refreshes_; }

  // The bus is about to go.
  void Dropping();
  // systemd can be asked over `bus`, and what was known of it may be old.
  void Ready(sd_bus* bus);

  // The units followed at most; the one read longest ago goes first.
  static constexpr std::size_t kMostUnits = 16;

 private:
  struct Entry {
    Entry(UnitMirror& owner, std::string name);
    UnitMirror& mirror;
    std::string unit, path;
    UnitState state;
    bool known = false;       // systemd has answered since following began
    bool refused = false;     // systemd has said that no unit can have this name
    bool answered = false;    // the last fresh read was answered
    bool loadedByUs = false;  // unloaded, then loaded by our own read
    std::uint64_t lastRead = 0;
    RunEnds ends;
    std::uint32_t endsAwaitingRestart = 0;  // counted ends whose restart NRestarts has not shown yet
    sdbus::Slot call, changes;
    UnitFreezerWatch freezer;
  };

  static bool IsError(sd_bus_message* reply, Entry& entry);
  static int OnLoaded(sd_bus_message* reply, void* entry, sd_bus_error*);
  static int OnProperties(sd_bus_message* reply, void* entry, sd_bus_error*);
  static int OnPropertiesChanged(sd_bus_message* signal, void* entry, sd_bus_error*);
  static int OnUnitRemoved(sd_bus_message* signal, void* mirror, sd_bus_error*);
  static int OnFilesChanged(sd_bus_message* signal, void* mirror, sd_bus_error*);
  static int OnUnitPath(sd_bus_message* reply, void* mirror, sd_bus_error*);

  Entry& Follow(const std::string& unit, bool& fresh);
  void Refresh(Entry& entry);
  void RefreshAll();
  void Watch(Entry& entry);
  void Answered(Entry& entry, const UnitState& state, bool refused, bool freshRead);
  void FreezerRead(Entry& entry, const std::string& freezer);
  static bool CountRunEnds(Entry& entry, const UnitState& now);

  SystemdConnection& connection_;
  SystemdLiveness& liveness_;
  std::map<std::string, std::unique_ptr<Entry>> entries_;
  sdbus::Slot reloading_, filesChanged_, removed_, unitPath_;
  UnitFoldersWatch folders_;
  std::uint64_t reads_ = 0, refreshes_ = 0;
  bool changed_ = false;
};

}  // namespace platform
