#pragma once

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/services/sd_bus_types_linux.h"
#include "platform/services/systemd_processes_linux.h"

namespace platform {

// A kept connection to systemd on the system bus, driven by an event loop of
// its own (sd-event) whose one descriptor the program body watches. It
// connects again when the bus drops it, sees systemd leave the bus and come
// back (a daemon-reexec, a restart) by NameOwnerChanged, and, when it
// handles what arrived at least 0.9 s after it last looked (the monitor's
// reads come once a second), looks whether systemd and the bus daemon can
// answer: in /proc, whether either is stopped (SIGSTOP), with no message on
// the bus, so that a stopped systemd or bus is known within two seconds. No
// timer of its own wakes the program for that. It asks systemd itself (never
// waited for; an answer is due within 0.75 s) only when there is something
// to learn: whether it answers again, on a new connection, the FreezerState
// of the unit that the listener names (systemd sends no signal when a unit
// is frozen or thawed), every kQuietLooks looks whether a systemd that runs
// but hangs otherwise still answers, and at every look where the processes
// cannot be found. No call of this class waits for systemd, apart from
// WaitUntil, which waits only as long as it is told, and looks meanwhile.
class SystemdConnection {
 public:
  // What follows systemd over this connection.
  class Listener {
   public:
    virtual ~Listener() = default;
    // The bus is about to go: every slot on it must be dropped.
    virtual void Dropping() = 0;
    // systemd can be asked over `bus`, and what was known of it may be old:
    // a new connection, systemd back on the bus, or answering again.
    virtual void Ready(sd_bus* bus) = 0;
    // The object of the unit whose FreezerState the next look asks, or
    // "" for a plain Ping; and its answer.
    virtual std::string FreezerToAsk() = 0;
    virtual void FreezerRead(const std::string& path, const std::string& state) = 0;
  };

  enum class Answer { Unknown, Yes, No };

  explicit SystemdConnection(Listener& listener);
  ~SystemdConnection();
  SystemdConnection(const SystemdConnection&) = delete;
  SystemdConnection& operator=(const SystemdConnection&) = delete;

  // Connects; apart from the constructor, so that the listener exists first.
  void Start();

  int Descriptor() const;
  // Handles whatever has arrived, without waiting; also what a blocking
  // call left in the bus's queue, and the bus's own bookkeeping (which
  // events its descriptor is watched for, when its calls time out), which
  // sd-event does only in a pass of its loop. Then looks, when a look is due.
  void Process();
  // Runs the loop until `done` gives true or the clock (CLOCK_MONOTONIC, in
  // microseconds) reaches `deadline`.
  void WaitUntil(const std::function<bool()>& done, std::uint64_t deadline);

  sd_event* Event() const { return event_; }
  // systemd's process id in this process's view, or 0 when not found.
  int SystemdPid() const { return processes_.systemd; }
  // The bus while connected, else null.
  sd_bus* Bus() const { return bus_; }
  // Whether systemd answered the last question; Unknown while the first one
  // on this connection is open.
  Answer Answers() const { return answer_; }
  // On a new connection, waits up to `us` for systemd's first answer, once:
  // a systemd that does not answer costs one such wait, not one a read.
  void WaitForFirstAnswer(std::uint64_t us);
  // Whether Answers changed since the last call.
  bool TakeChange();
  // Asks the FreezerState of the unit whose object is `path` now, as a look
  // would; the answer goes to the listener's FreezerRead.
  void AskFreezer(const std::string& path);

  static std::uint64_t Now();

 private:
  static int OnPong(sd_bus_message* reply, void* self, sd_bus_error* error);
  static int OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error* error);

  // What the bus waits for: the events of its descriptor, and when its next
  // call times out.
  struct BusWaits {
    int events = -1;
    std::uint64_t timeout = UINT64_MAX;
    bool operator==(const BusWaits&) const = default;
  };

  void RunLoop();
  bool LoopHasWork() const;
  bool WaitsChanged() const;
  BusWaits CurrentWaits() const;
  void Connect();
  void Drop();
  void LookWhenDue();
  void Look();
  void Ping();
  void Ping(const std::string& unit);
  void SetAnswer(Answer answer);

  Listener& listener_;
  sd_event* event_ = nullptr;
  sd_bus* bus_ = nullptr;
  sdbus::Slot ping_, owner_;
  std::string pingedUnit_;  // the object whose FreezerState the open question asks, or ""
  Answer answer_ = Answer::Unknown;
  bool waitedForFirstAnswer_ = false;
  SystemdProcesses processes_;
  // What the bus waited for when a pass of the loop last found nothing to
  // do; none when that may no longer hold.
  std::optional<BusWaits> idleWaits_;
  std::uint64_t lastLook_ = 0;
  int quietLooks_ = 0;
  bool changed_ = false;
};

}  // namespace platform
