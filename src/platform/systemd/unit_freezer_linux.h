#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/systemd/connection_linux.h"

namespace platform {

// systemd (252) changes a unit's FreezerState without a signal. The kernel's
// freezer of the running unit's control group (its cgroup.events, which the
// kernel marks modified at each change) tells when to ask: when the kernel
// says otherwise than the FreezerState last known, the unit is asked for
// its FreezerState, and asked again shortly while the two still differ,
// since systemd may not have seen the kernel's change yet.
class UnitFreezerWatch {
 public:
  using OnRead = std::function<void(const std::string& freezer)>;

  UnitFreezerWatch(SystemdConnection& connection, OnRead read) : connection_(connection), read_(std::move(read)) {}
  UnitFreezerWatch(const UnitFreezerWatch&) = delete;
  UnitFreezerWatch& operator=(const UnitFreezerWatch&) = delete;

  // The unit whose object is `path` runs, with `freezer` as its FreezerState.
  void Running(const std::string& path, const std::string& freezer);
  // It does not run, or what was known of it goes: nothing to follow.
  void Stop();

 private:
  static int OnControlGroup(sd_bus_message* reply, void* self, sd_bus_error*);
  static int OnGroupEvents(sd_event_source* source, const struct inotify_event* event, void* self);
  static int OnFreezer(sd_bus_message* reply, void* self, sd_bus_error*);
  static int OnRetry(sd_event_source* source, std::uint64_t usec, void* self);

  void AskControlGroup();
  void WatchGroup(const std::string& events);
  bool Disagree() const;
  void AskWhenTheyDisagree();

  SystemdConnection& connection_;
  OnRead read_;
  std::string path_;     // the unit's object while it runs
  std::string freezer_;  // its FreezerState last known
  std::string events_;   // its control group's cgroup.events
  std::optional<bool> kernelFrozen_;
  sdbus::Slot groupCall_, freezerCall_;
  sdbus::EventSource watch_, retry_;
  int retries_ = 0;
};

}  // namespace platform
