#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// How often a followed service's run has ended since following began, and
// how the last one ended ("" for a clean end), so that a run that ended and
// began again between two looks is seen all the same.
struct RunEnds {
  std::uint64_t count = 0;
  std::string lastReason;
};

// A backend that learns of changes by itself: the main window watches its
// descriptor on the program's event loop and calls Process when it is
// readable, so that the backend needs no thread and never waits for an
// answer.
class EventSource {
 public:
  virtual ~EventSource() = default;

  // Readable whenever something is due, the backend's timers included, so
  // the watcher needs no timeout of its own. The same for the whole life of
  // the backend, across reconnections.
  virtual int Descriptor() const = 0;
  // Handles whatever has arrived, without waiting. True when a state that a
  // read gives may have changed, so that the display can show it at once.
  virtual bool Process() = 0;
  // What the backend has learnt by itself of the service registered as
  // `name`, at once and without asking the manager: its state code (1 to 7),
  // 0 when the state cannot be read, or none while the backend's answer
  // about it is on its way (its first, or a fresh one when the last may be
  // old). The first call for a name starts following it.
  virtual std::optional<std::uint32_t> FollowedState(const std::string& name) = 0;
  // The ends of the runs of the service followed as `name`, learnt as
  // FollowedState learns its state; nothing before following began.
  virtual RunEnds FollowedRunEnds(const std::string& /*name*/) { return {}; }
};

}  // namespace platform
