#include "platform/services/systemd_connection_linux.h"

#include <poll.h>
#include <time.h>

#include <algorithm>

namespace platform {
namespace {

// A look at most this often; the monitor's reads, once a second, make it
// in the tick's own wake-up rather than in one of its own. A question, when
// one is asked, is answered within three quarters of a second.
constexpr std::uint64_t kLookUs = 900'000;
// A systemd that is not stopped is asked at least this often (in looks)
// whether it answers.
constexpr int kQuietLooks = 30;
constexpr std::uint64_t kPingTimeoutUs = 750'000;
// The default for the blocking calls that remain (the service list, the
// rights check); the tick path makes none.
constexpr std::uint64_t kBlockingCallTimeoutUs = 3'000'000;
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
  ping_.reset();
  owner_.reset();
  if (bus_) {
    sd_bus_detach_event(bus_);
    sd_bus_close_unref(bus_);
  }
  sd_event_unref(event_);
}

void SystemdConnection::Start() {
  lastLook_ = Now();
  Connect();
  Process();
}

int SystemdConnection::Descriptor() const { return event_ ? sd_event_get_fd(event_) : -1; }

void SystemdConnection::Process() {
  if (!event_) return;
  if (LoopHasWork()) RunLoop();
  if (bus_ && sd_bus_is_open(bus_) <= 0) {
    Drop();
    Connect();
  }
  LookWhenDue();
}

void SystemdConnection::RunLoop() {
  idleWaits_.reset();
  int r = 0;
  for (int i = 0; i < kMostEventsAtOnce && (r = sd_event_run(event_, 0)) > 0; ++i)
    if (bus_ && sd_bus_is_open(bus_) <= 0) return;
  if (r == 0) idleWaits_ = CurrentWaits();
}

// The reads come three a second and mostly find nothing to do; a pass of
// the loop costs more than this look. A pass is needed for what came on the
// descriptor, and when the bus waits otherwise than when a pass last found
// nothing to do: a call sent since, whose timeout only a pass sets, or
// messages that a blocking call left in the bus's queue.
bool SystemdConnection::LoopHasWork() const {
  if (WaitsChanged()) return true;
  pollfd descriptor{sd_event_get_fd(event_), POLLIN, 0};
  return poll(&descriptor, 1, 0) != 0;
}

bool SystemdConnection::WaitsChanged() const { return !idleWaits_ || *idleWaits_ != CurrentWaits(); }

SystemdConnection::BusWaits SystemdConnection::CurrentWaits() const {
  BusWaits waits;
  if (bus_) {
    waits.events = sd_bus_get_events(bus_);
    sd_bus_get_timeout(bus_, &waits.timeout);
  }
  return waits;
}

void SystemdConnection::WaitUntil(const std::function<bool()>& done, std::uint64_t deadline) {
  Process();
  for (std::uint64_t now = Now(); !done() && now < deadline; now = Now()) {
    const std::uint64_t until = std::min(deadline, lastLook_ + kLookUs);
    idleWaits_.reset();
    if (sd_event_run(event_, until > now ? until - now : 0) < 0) break;
    LookWhenDue();
  }
}

void SystemdConnection::LookWhenDue() {
  const std::uint64_t now = Now();
  if (now - lastLook_ < kLookUs) return;
  lastLook_ = now;
  if (!bus_)
    Connect();
  else
    Look();
  // A question just asked times out only once a pass has set its timeout.
  if (WaitsChanged()) RunLoop();
}

bool SystemdConnection::TakeChange() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

// The socket connects at once; the handshake and every call go on in the
// loop, so that a hung bus costs nothing here.
void SystemdConnection::Connect() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) {
    SetAnswer(Answer::No);
    return;  // tried again at the next look
  }
  sd_bus_set_method_call_timeout(bus, kBlockingCallTimeoutUs);
  if (sd_bus_attach_event(bus, event_, SD_EVENT_PRIORITY_NORMAL) < 0) {
    sd_bus_close_unref(bus);
    SetAnswer(Answer::No);
    return;
  }
  bus_ = bus;
  idleWaits_.reset();
  waitedForFirstAnswer_ = false;
  processes_ = FindSystemdProcesses(bus_);
  sd_bus_slot* owner = nullptr;
  sd_bus_add_match_async(bus_, &owner, kOwnerRule, OnOwnerChanged, nullptr, this);
  owner_.reset(owner);
  listener_.Ready(bus_);
  Ping();
}

void SystemdConnection::Drop() {
  if (!bus_) return;
  listener_.Dropping();
  ping_.reset();
  owner_.reset();
  sd_bus_detach_event(bus_);
  sd_bus_close_unref(bus_);  // never a flush, which could wait for a hung bus
  bus_ = nullptr;
  idleWaits_.reset();
  SetAnswer(Answer::No);
}

void SystemdConnection::Ping() { Ping(listener_.FreezerToAsk()); }

void SystemdConnection::Ping(const std::string& unit) {
  ping_.reset();
  quietLooks_ = 0;
  pingedUnit_ = unit;
  sd_bus_message* raw = nullptr;
  const int r = pingedUnit_.empty()
                    ? sd_bus_message_new_method_call(bus_, &raw, sdbus::kSystemd, sdbus::kManagerPath,
                                                     "org.freedesktop.DBus.Peer", "Ping")
                    : sd_bus_message_new_method_call(bus_, &raw, sdbus::kSystemd, pingedUnit_.c_str(),
                                                     "org.freedesktop.DBus.Properties", "Get");
  if (r < 0) return;
  const sdbus::Message call(raw);
  if (!pingedUnit_.empty() && sd_bus_message_append(call.get(), "ss", sdbus::kUnitInterface, "FreezerState") < 0)
    return;
  sd_bus_slot* slot = nullptr;
  if (sd_bus_call_async(bus_, &slot, call.get(), OnPong, this, kPingTimeoutUs) < 0) {
    SetAnswer(Answer::No);
    return;
  }
  ping_.reset(slot);
}

void SystemdConnection::AskFreezer(const std::string& path) {
  if (bus_) Ping(path);
}

void SystemdConnection::WaitForFirstAnswer(std::uint64_t us) {
  if (answer_ != Answer::Unknown || waitedForFirstAnswer_) return;
  waitedForFirstAnswer_ = true;
  WaitUntil([this] { return answer_ != Answer::Unknown; }, Now() + us);
}

void SystemdConnection::Look() {
  if (!processes_.Known()) processes_ = FindSystemdProcesses(bus_);
  if (processes_.Stopped()) {
    ping_.reset();  // its answer cannot come
    SetAnswer(Answer::No);
    return;
  }
  if (ping_) return;
  const std::string unit = listener_.FreezerToAsk();
  if (!processes_.Known() || answer_ != Answer::Yes || !unit.empty() || ++quietLooks_ >= kQuietLooks) Ping(unit);
}

int SystemdConnection::OnPong(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto& connection = *static_cast<SystemdConnection*>(self);
  connection.ping_.reset();
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    // systemd's own no to a Get (the unit gone meanwhile) still answers.
    const bool reached = !connection.pingedUnit_.empty() && !sd_bus_error_has_names(
        sd_bus_message_get_error(reply), SD_BUS_ERROR_NO_REPLY, SD_BUS_ERROR_TIMEOUT, SD_BUS_ERROR_SERVICE_UNKNOWN,
        SD_BUS_ERROR_NAME_HAS_NO_OWNER, SD_BUS_ERROR_DISCONNECTED);
    connection.SetAnswer(reached ? Answer::Yes : Answer::No);
    return 0;
  }
  const char* freezer = nullptr;
  if (!connection.pingedUnit_.empty() && sd_bus_message_read(reply, "v", "s", &freezer) >= 0)
    connection.listener_.FreezerRead(connection.pingedUnit_, freezer);
  connection.SetAnswer(Answer::Yes);
  return 0;
}

// systemd left the bus (a reexec, a stop) or took its name again.
int SystemdConnection::OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error*) {
  auto& connection = *static_cast<SystemdConnection*>(self);
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  if (!newOwner || !*newOwner) {
    connection.SetAnswer(Answer::No);
    return 0;
  }
  // Back: the next read waits a little for its first answer, as on a new
  // connection.
  connection.answer_ = Answer::Unknown;
  connection.changed_ = true;
  connection.waitedForFirstAnswer_ = false;
  connection.listener_.Ready(connection.bus_);
  connection.Ping();
  return 0;
}

void SystemdConnection::SetAnswer(Answer answer) {
  if (answer == answer_) return;
  const bool back = answer_ == Answer::No && answer == Answer::Yes;
  answer_ = answer;
  changed_ = true;
  if (back && bus_) listener_.Ready(bus_);  // what happened meanwhile may not all have come as signals
}

}  // namespace platform
