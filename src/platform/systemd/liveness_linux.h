#pragma once

#include <cstdint>
#include <functional>

#include "platform/systemd/connection_linux.h"

namespace platform {

// Whether systemd answers, as the bus and systemd's own answers have shown,
// without asking it anything while all is well. It does not while there is
// no connection, while it is not on the bus (it left, or a call could not
// reach it), or once a question that was waited for went unanswered: then
// it hangs, questions are no longer put to it, and one question is left
// with it, with no timeout, whose answer (like any other) says that it
// answers again.
class SystemdLiveness {
 public:
  // `back` runs when systemd answers again after it hung or was away: what
  // was known of it may be old.
  SystemdLiveness(SystemdConnection& connection, std::function<void()> back)
      : connection_(connection), back_(std::move(back)) {}

  bool Answers() const { return state_ == State::Answers; }
  bool Hangs() const { return state_ == State::Hangs; }

  // A new connection, whose listener reads everything afresh anyway.
  void Connected();
  void Dropping();
  void OnBus(bool present);
  // systemd's reply to a call, or the error that ended it.
  void Heard(sd_bus_message* reply);
  // A question was waited for in vain.
  void Unanswered();
  // Asks systemd and waits for its answer at most `timeoutUs`, unless it
  // hangs: the reply (an error reply too), or null when none came.
  sdbus::Message Ask(const sdbus::Message& call, std::uint64_t timeoutUs);

  // Whether Answers changed since the last call.
  bool TakeChange();

 private:
  enum class State { Answers, Away, Hangs };
  static int OnPong(sd_bus_message* reply, void* self, sd_bus_error*);
  void Set(State state);

  SystemdConnection& connection_;
  std::function<void()> back_;
  State state_ = State::Away;
  sdbus::Slot ping_;
  bool changed_ = false;
};

}  // namespace platform
