#pragma once

#include <systemd/sd-bus.h>

#include <memory>

namespace platform {

// An sd-bus error that frees itself.
struct BusError {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~BusError() { sd_bus_error_free(&error); }
};

struct MessageUnref {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
// An sd-bus message that unreferences itself.
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// systemd's manager on the bus.
inline constexpr char kSystemd[] = "org.freedesktop.systemd1";
inline constexpr char kManagerPath[] = "/org/freedesktop/systemd1";
inline constexpr char kManagerInterface[] = "org.freedesktop.systemd1.Manager";

}  // namespace platform
