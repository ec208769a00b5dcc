#include "platform/systemd/connection_linux.h"

#include <time.h>

#include <algorithm>

namespace platform {
namespace {

// While the bus cannot be reached, it is tried again this often.
constexpr std::uint64_t kRetryUs = 1'000'000;
// Handling what arrived stops after this many events, so that a bus that
// floods cannot hold the thread.
constexpr int kMostEventsAtOnce = 1000;

constexpr char kOwnerRule[] =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.freedesktop.systemd1'";

}  // namespace

std::uint64_t SystemdConnection::Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

SystemdConnection::SystemdConnection(Listener& listener) : listener_(listener) { sd_event_new(&event_); }

SystemdConnection::~SystemdConnection() {
  owner_.reset();
  retry_.reset();
  if (bus_) {
    sd_bus_detach_event(bus_);
    sd_bus_close_unref(bus_);
  }
  sd_event_unref(event_);
}

void SystemdConnection::Start() {
  Connect();
  RunUntilIdle();
}

int SystemdConnection::Descriptor() const { return event_ ? sd_event_get_fd(event_) : -1; }

void SystemdConnection::Process() {
  if (!event_) return;
  RunUntilIdle();
  if (Closed()) {
    Drop();
    Connect();
    RunUntilIdle();
  }
}

// A pass that finds nothing to do has prepared the loop, so that its
// descriptor is readable whenever something is due: a message sent since
// (outside the loop) or a new timer is armed by the next pass.
void SystemdConnection::RunUntilIdle() {
  for (int i = 0; i < kMostEventsAtOnce && sd_event_run(event_, 0) > 0; ++i)
    if (Closed()) return;
}

bool SystemdConnection::Closed() const { return bus_ && sd_bus_is_open(bus_) <= 0; }

bool SystemdConnection::Connected() {
  if (!bus_) Connect();
  return bus_ != nullptr;
}

bool SystemdConnection::WaitUntil(const std::function<bool()>& done, std::uint64_t timeoutUs,
                                  const std::function<void()>& meanwhile) {
  Connected();
  const std::uint64_t deadline = Now() + timeoutUs;
  Process();
  while (!done()) {
    const std::uint64_t now = Now();
    // What came by the deadline still counts.
    if (now >= deadline) return Process(), done();
    const std::uint64_t slice = meanwhile ? std::min(deadline - now, kMeanwhileUs) : deadline - now;
    if (sd_event_run(event_, slice) < 0) return done();
    if (Closed()) Process();
    if (meanwhile && !done()) meanwhile();
  }
  return true;
}

sdbus::Slot SystemdConnection::Send(const sdbus::Message& call, sd_bus_message_handler_t handler, void* userdata) {
  if (!bus_ || !call) return {};
  sd_bus_slot* slot = nullptr;
  // No timeout of sd-bus's own: see the class comment.
  if (sd_bus_call_async(bus_, handler ? &slot : nullptr, call.get(), handler, userdata, UINT64_MAX) < 0) return {};
  return sdbus::Slot(slot);
}

SystemdConnection::Reply SystemdConnection::Call(const sdbus::Message& call, std::uint64_t timeoutUs,
                                                 const std::function<void()>& meanwhile) {
  Reply reply;
  const auto onReply = [](sd_bus_message* message, void* data, sd_bus_error*) {
    static_cast<Reply*>(data)->message.reset(sd_bus_message_ref(message));
    return 0;
  };
  sd_bus* bus = bus_;
  sdbus::Slot slot = Send(call, onReply, &reply);
  if (!slot) return reply;
  // A new connection drops the call with the old one.
  reply.late = !WaitUntil([&] { return reply.message || bus_ != bus; }, timeoutUs, meanwhile);
  return reply;
}

// The socket connects at once; the handshake and every call go on in the
// loop, so that a hung bus costs nothing here.
void SystemdConnection::Connect() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0 || sd_bus_attach_event(bus, event_, SD_EVENT_PRIORITY_NORMAL) < 0) {
    sd_bus_close_unref(bus);
    if (!retry_) {
      sd_event_source* source = nullptr;
      sd_event_add_time_relative(event_, &source, CLOCK_MONOTONIC, kRetryUs, 0, OnRetry, this);
      retry_.reset(source);
    }
    return;
  }
  retry_.reset();
  // The calls that the bus makes itself (Hello, AddMatch) wait as ours do.
  sd_bus_set_method_call_timeout(bus, UINT64_MAX);
  bus_ = bus;
  sd_bus_slot* owner = nullptr;
  sd_bus_add_match_async(bus_, &owner, kOwnerRule, OnOwnerChanged, nullptr, this);
  owner_.reset(owner);
  listener_.Connected(bus_);
}

void SystemdConnection::Drop() {
  if (!bus_) return;
  listener_.Dropping();
  owner_.reset();
  sd_bus_detach_event(bus_);
  sd_bus_close_unref(bus_);  // never a flush, which could wait for a hung bus
  bus_ = nullptr;
}

int SystemdConnection::OnRetry(sd_event_source*, std::uint64_t, void* self) {
  auto& connection = *static_cast<SystemdConnection*>(self);
  connection.retry_.reset();
  connection.Connect();
  return 0;
}

int SystemdConnection::OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error*) {
  auto& connection = *static_cast<SystemdConnection*>(self);
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  connection.listener_.SystemdOnBus(newOwner && *newOwner);
  return 0;
}

}  // namespace platform
