#pragma once

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// sd-bus and sd-event for the systemd backend: owners of their
// reference-counted objects, the names of systemd's objects, and the one
// place where calls to systemd are built and their answers read.
namespace platform::sdbus {

inline constexpr char kSystemd[] = "org.freedesktop.systemd1";
inline constexpr char kManagerPath[] = "/org/freedesktop/systemd1";
inline constexpr char kManagerInterface[] = "org.freedesktop.systemd1.Manager";
inline constexpr char kUnitInterface[] = "org.freedesktop.systemd1.Unit";
inline constexpr char kServiceInterface[] = "org.freedesktop.systemd1.Service";
inline constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error); }
};

struct MessageUnref {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// A pending call or a match rule: dropping it cancels the call or removes
// the rule.
struct SlotUnref {
  void operator()(sd_bus_slot* s) const { sd_bus_slot_unref(s); }
};
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;

// A source of an sd-event loop: dropping it stops it.
struct EventSourceUnref {
  void operator()(sd_event_source* s) const { sd_event_source_disable_unref(s); }
};
using EventSource = std::unique_ptr<sd_event_source, EventSourceUnref>;

// Sends a call and waits for its answer: the reply (an error reply too), or
// null when none came in time.
using Asker = std::function<Message(const Message& call)>;

// A call of `method` of `interface` on systemd's object `path`, ready for
// its arguments; null when it cannot be made.
Message SystemdCall(sd_bus* bus, const std::string& path, const char* interface, const char* method);
// The same on systemd's manager object.
Message ManagerCall(sd_bus* bus, const char* method);
// A call of `method` (Get, GetAll) on the properties of systemd's object
// `path`, its interface (and name) appended.
Message PropertiesCall(sd_bus* bus, const std::string& path, const char* method, const char* interface,
                       const char* name = nullptr);

// Reads an array of strings ("as") at the message's position.
bool ReadStrings(sd_bus_message* m, std::vector<std::string>& strings);
// Whether `reply` is an error, and which.
const sd_bus_error* ErrorOf(sd_bus_message* reply);
// Whether an error says that the call never reached systemd or that its
// answer never came back (systemd not on the bus, the connection gone, no
// reply), rather than systemd's own no.
bool NeverReachedSystemd(const sd_bus_error* error);

}  // namespace platform::sdbus
