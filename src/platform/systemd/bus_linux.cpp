/*
 * Builds calls addressed to systemd and reads what comes back, but sends nothing itself.
 * ManagerCall and PropertiesCall both build on SystemdCall, so a call that cannot be made reaches
 * their callers as a null Message.
 */
#include "platform/systemd/bus_linux.h"

namespace platform::sdbus {

Message SystemdCall(sd_bus* bus, const std::string& path, const char* interface, const char* method) {
  sd_bus_message* raw = nullptr;
  if (!bus || sd_bus_message_new_method_call(bus, &raw, kSystemd, path.c_str(), interface, method) < 0) return {};
  return Message(raw);
}

Message ManagerCall(sd_bus* bus, const char* method) {
  return SystemdCall(bus, kManagerPath, kManagerInterface, method);
}

Message PropertiesCall(sd_bus* bus, const std::string& path, const char* method, const char* interface,
                       const char* name) {
  Message call = SystemdCall(bus, path, kProperties, method);
  if (!call) return call;
  // Get takes an interface and a name ("ss"), GetAll the interface alone ("s"), so a null name
  // selects the second form.
  const int r = name ? sd_bus_message_append(call.get(), "ss", interface, name)
                     : sd_bus_message_append(call.get(), "s", interface);
  return r < 0 ? Message() : std::move(call);
}

// Appends to what `strings` already holds; a failed read leaves it unchanged.
bool ReadStrings(sd_bus_message* m, std::vector<std::string>& strings) {
  char** read = nullptr;
  if (sd_bus_message_read_strv(m, &read) < 0) return false;
  // The array and its strings now belong to this function, so each is freed once copied.
  for (char** s = read; s && *s; ++s) {
    strings.emplace_back(*s);
    free(*s);
  }
  free(read);
  return true;
}

// The error is part of `reply` and must not be used after that message is dropped.
const sd_bus_error* ErrorOf(sd_bus_message* reply) {
  return reply && sd_bus_message_is_method_error(reply, nullptr) ? sd_bus_message_get_error(reply) : nullptr;
}

bool NeverReachedSystemd(const sd_bus_error* error) {
  return sd_bus_error_has_names(error, SD_BUS_ERROR_NO_REPLY, SD_BUS_ERROR_TIMEOUT, SD_BUS_ERROR_SERVICE_UNKNOWN,
                                SD_BUS_ERROR_NAME_HAS_NO_OWNER, SD_BUS_ERROR_DISCONNECTED, SD_BUS_ERROR_NO_MEMORY,
                                SD_BUS_ERROR_LIMITS_EXCEEDED, SD_BUS_ERROR_IO_ERROR);
}

}  // namespace platform::sdbus
