#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "service/service_state.h"

// What the person is told when the watched service goes down by itself
// (stops, fails, is killed, can no longer be read) and when it runs again,
// from what the status monitor reads. Nothing is told of what was there at
// start-up, nor of a change that the program's own Start or Stop made (its
// box says it). Notices come at most once per kQuietTime: what happens
// meanwhile is told together once that time is over, with how often the
// service went down.
class DownNotices {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kQuietTime = std::chrono::seconds(30);

  // One read of the service watched as `name` at `now`; the notice to show
  // now, if any. A notice held back by the quiet time comes with the first
  // read after it.
  std::optional<std::string> Seen(const std::string& name, const FollowedRead& read, Clock::time_point now);
  // The program's own Start or Stop runs from one call to the other.
  void CommandBegins() { commandRuns_ = true; }
  void CommandEnds() {
    commandRuns_ = false;
    afterCommand_ = true;
  }

 private:
  void Restart(const std::string& name, const FollowedRead& read);
  void TakeAsItIs(const FollowedRead& read);
  std::uint64_t DownsIn(const FollowedRead& read) const;
  std::optional<std::string> Due(Clock::time_point now);
  std::string Text() const;

  std::string name_;
  std::optional<ServiceState> last_;         // the last state read; none before the first
  std::optional<ServiceState> lastSettled_;  // the same, pending states left out
  std::uint64_t endsSeen_ = 0;        // the backend's count of ends, as last read
  // What is still to be told: downs, how the last one went, and whether
  // the person was told of a down and not yet of the service running again.
  std::uint64_t untoldDowns_ = 0;
  std::string lastDown_;     // how the last down went: its reason, or that it can no longer be read
  bool unreadable_ = false;  // the last down was to a state that cannot be read
  bool toldDown_ = false;
  std::optional<Clock::time_point> lastNotice_;
  bool commandRuns_ = false, afterCommand_ = false;
};
