/*
 * Keeps one state of whether systemd can be asked, fed by bus events, replies and timeouts. Ask
 * sends a call unless the state is Hangs, then passes a reply to Heard or lateness to Unanswered.
 * Both go through Set, which notes the change for TakeChange and runs back_ on a return to
 * Answers.
 */
#include "platform/systemd/liveness_linux.h"

namespace platform {

void SystemdLiveness::Connected() {
  ping_.reset();
  // Set is bypassed so that back_ does not run; an earlier change not yet taken is kept.
  changed_ = changed_ || state_ != State::Answers;
  state_ = State::Answers;
}

void SystemdLiveness::Dropping() {
  ping_.reset();
  Set(State::Away);
}

// A new owner of systemd's name is a systemd that knows nothing of what was
// asked before, even where its leaving was not seen.
void SystemdLiveness::OnBus(bool present) {
  // Set returns early when the state is already Answers, so back_ is run here; from Away or Hangs,
  // Set runs it.
  if (present && Answers() && back_) back_();
  Set(present ? State::Answers : State::Away);
}

void SystemdLiveness::Heard(sd_bus_message* reply) {
  Set(sdbus::NeverReachedSystemd(sdbus::ErrorOf(reply)) ? State::Away : State::Answers);
}

void SystemdLiveness::Unanswered() {
  Set(State::Hangs);
  if (ping_) return;
  ping_ = connection_.Send(
      sdbus::SystemdCall(connection_.Bus(), sdbus::kManagerPath, "org.freedesktop.DBus.Peer", "Ping"), OnPong, this);
}

int SystemdLiveness::OnPong(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto& liveness = *static_cast<SystemdLiveness*>(self);
  liveness.ping_.reset();
  liveness.Heard(reply);
  return 0;
}

sdbus::Message SystemdLiveness::Ask(const sdbus::Message& call, std::uint64_t timeoutUs) {
  if (Hangs()) return {};
  auto reply = connection_.Call(call, timeoutUs);
  if (reply.message) Heard(reply.message.get());
  if (reply.late) Unanswered();
  return std::move(reply.message);
}

void SystemdLiveness::Set(State state) {
  if (state == state_) return;
  const bool back = state == State::Answers && state_ != State::Answers;
  state_ = state;
  changed_ = true;
  if (state != State::Hangs) ping_.reset();
  if (back && back_) back_();
}

bool SystemdLiveness::TakeChange() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

}  // namespace platform
