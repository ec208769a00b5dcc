#include "platform/services/systemd_rights.h"

#include <unistd.h>

#include "platform/services/sd_bus_types_linux.h"

namespace platform {
namespace {

using namespace sdbus;

constexpr char kManageUnits[] = "org.freedesktop.systemd1.manage-units";

bool IsDenial(const sd_bus_error& error) {
  return sd_bus_error_has_names(&error, SD_BUS_ERROR_ACCESS_DENIED, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED,
                                "org.freedesktop.PolicyKit1.Error.NotAuthorized",
                                "org.freedesktop.PolicyKit1.Error.Cancelled");
}

}  // namespace

UnitRights RightsToManageUnits(sd_bus* bus) {
  if (geteuid() == 0) return UnitRights::Allowed;
  const char* name = nullptr;
  if (sd_bus_get_unique_name(bus, &name) < 0) return UnitRights::Refused;
  BusError error;
  sd_bus_message* raw = nullptr;
  const int r = sd_bus_call_method(bus, "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
                                   "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization", &error.error, &raw,
                                   "(sa{sv})sa{ss}us", "system-bus-name", 1, "name", "s", name, kManageUnits, 0,
                                   0u /* no interaction */, "");
  const Message reply(raw);
  int authorized = 0, challenge = 0;
  if (r < 0 || sd_bus_message_enter_container(reply.get(), 'r', "bba{ss}") < 0 ||
      sd_bus_message_read(reply.get(), "bb", &authorized, &challenge) < 0)
    return UnitRights::Refused;
  if (authorized) return UnitRights::Allowed;
  return challenge ? UnitRights::AfterAuthentication : UnitRights::Refused;
}

JobRequest RequestJob(sd_bus* bus, const char* method, const std::string& unit, bool interactive) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus, &raw, kSystemd, kManagerPath, kManagerInterface, method) < 0)
    return JobRequest::Failed;
  const Message call(raw);
  if (sd_bus_message_append(call.get(), "ss", unit.c_str(), "replace") < 0 ||
      sd_bus_message_set_allow_interactive_authorization(call.get(), interactive) < 0)
    return JobRequest::Failed;
  BusError error;
  sd_bus_message* reply = nullptr;
  const int r =
      sd_bus_call(bus, call.get(), interactive ? kAuthenticationTimeoutUs : kRequestTimeoutUs, &error.error, &reply);
  sd_bus_message_unref(reply);
  if (r >= 0) return JobRequest::Queued;
  return IsDenial(error.error) ? JobRequest::Denied : JobRequest::Failed;
}

}  // namespace platform
