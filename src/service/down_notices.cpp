#include "service/down_notices.h"

#include <algorithm>

namespace {

bool IsDown(ServiceState state) { return state == SERVICE_STOPPED || state == STATE_ERROR; }

// A state on the way to another says nothing yet of where it goes.
bool IsPending(ServiceState state) {
  return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING ||
         state == SERVICE_PAUSE_PENDING;
}

// How a down went, in words; "" for a plain stop.
std::string DownReason(ServiceState state, const std::string& reason) {
  return state == STATE_ERROR ? "can no longer be read" : reason;
}

}  // namespace

std::optional<std::string> DownNotices::Seen(const std::string& name, const FollowedRead& read,
                                             Clock::time_point now) {
  if (name != name_) Restart(name, read);
  if (!read.state) return Due(now);  // nothing learnt yet: nothing changed
  if (!last_ || commandRuns_ || afterCommand_) {
    // The state after the program's own command is what its box told.
    if (afterCommand_) toldDown_ = false;
    afterCommand_ = false;
    TakeAsItIs(read);
    return Due(now);
  }
  if (const std::uint64_t downs = DownsIn(read)) {
    untoldDowns_ += downs;
    lastDown_ = DownReason(*read.state, read.ends.lastReason);
    unreadable_ = *read.state == STATE_ERROR;
  }
  TakeAsItIs(read);
  return Due(now);
}

// Another service is watched: what was told of the last one is over.
void DownNotices::Restart(const std::string& name, const FollowedRead& read) {
  name_ = name;
  last_.reset();
  lastSettled_.reset();
  endsSeen_ = read.ends.count;
  untoldDowns_ = 0;
  toldDown_ = false;
}

void DownNotices::TakeAsItIs(const FollowedRead& read) {
  last_ = read.state;
  if (!IsPending(*read.state)) lastSettled_ = read.state;
  endsSeen_ = read.ends.count;
}

// A service that ran and is read down went down once; a backend that
// counts ends by itself may have seen more, a restart between two reads
// too, which no read shows.
std::uint64_t DownNotices::DownsIn(const FollowedRead& read) const {
  const std::uint64_t counted = read.ends.count > endsSeen_ ? read.ends.count - endsSeen_ : 0;
  const std::uint64_t seen = lastSettled_ == SERVICE_RUNNING && IsDown(*read.state) ? 1 : 0;
  return std::max(counted, seen);
}

std::optional<std::string> DownNotices::Due(Clock::time_point now) {
  const bool runsAgain = toldDown_ && last_ == SERVICE_RUNNING;
  if (untoldDowns_ == 0 && !runsAgain) return std::nullopt;
  if (lastNotice_ && now - *lastNotice_ < kQuietTime) return std::nullopt;
  std::string text = Text();
  lastNotice_ = now;
  toldDown_ = last_ != SERVICE_RUNNING;
  untoldDowns_ = 0;
  return text;
}

// A service that runs again by the time it is told says so in the same
// notice.
std::string DownNotices::Text() const {
  const bool runs = last_ == SERVICE_RUNNING;
  if (untoldDowns_ == 0) return name_ + " runs again";
  std::string text = name_;
  if (untoldDowns_ > 1)
    text += " went down " + std::to_string(untoldDowns_) + " times" + (lastDown_.empty() ? "" : " (last: " + lastDown_ + ")");
  else if (unreadable_)
    text += " " + lastDown_;
  else
    text += lastDown_.empty() ? " stopped" : " stopped: " + lastDown_;
  if (runs) text += ", and runs again";
  return text;
}
