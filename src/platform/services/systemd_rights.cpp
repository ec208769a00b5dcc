/*
 * Finds out whether this process may manage systemd's units, and asks systemd for jobs on them.
 * The right is checked with polkit without prompting, so it can be asked before a job is
 * requested; a job request carries the caller's choice on prompting. Both send through the
 * caller's Asker, and an empty reply counts as a refusal or a failure.
 */
#include "platform/services/systemd_rights.h"

#include <unistd.h>

namespace platform {
namespace {

using namespace sdbus;

constexpr char kManageUnits[] = "org.freedesktop.systemd1.manage-units";

// A dismissed authentication prompt (Cancelled) counts as a denial too, not as a failure.
bool IsDenial(const sd_bus_error* error) {
  return sd_bus_error_has_names(error, SD_BUS_ERROR_ACCESS_DENIED, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED,
                                "org.freedesktop.PolicyKit1.Error.NotAuthorized",
                                "org.freedesktop.PolicyKit1.Error.Cancelled");
}

Message AuthorizationCheck(sd_bus* bus, const char* name) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus, &raw, "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
                                     "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization") < 0)
    return {};
  Message call(raw);
  // The subject is our own unique bus name, so polkit judges the process behind this connection.
  // The 1 and the 0 are dictionary entry counts: one detail of the subject, none of the action.
  if (sd_bus_message_append(raw, "(sa{sv})sa{ss}us", "system-bus-name", 1, "name", "s", name, kManageUnits, 0,
                            0u /* no interaction */, "") < 0)
    return {};
  return call;
}

}  // namespace

UnitRights RightsToManageUnits(sd_bus* bus, const Asker& ask) {
  if (geteuid() == 0) return UnitRights::Allowed;
  const char* name = nullptr;
  if (!bus || sd_bus_get_unique_name(bus, &name) < 0) return UnitRights::Refused;
  const Message call = AuthorizationCheck(bus, name);
  const Message reply = call ? ask(call) : Message();
  int authorized = 0, challenge = 0;
  if (!reply || ErrorOf(reply.get()) || sd_bus_message_enter_container(reply.get(), 'r', "bba{ss}") < 0 ||
      sd_bus_message_read(reply.get(), "bb", &authorized, &challenge) < 0)
    return UnitRights::Refused;
  if (authorized) return UnitRights::Allowed;
  // Not authorized with challenge 1 means authenticating may still give the right; 0 and 0 is a
  // plain no.
  return challenge ? UnitRights::AfterAuthentication : UnitRights::Refused;
}

JobRequest RequestJob(sd_bus* bus, const Asker& ask, const char* method, const std::string& unit, bool interactive) {
  const Message call = ManagerCall(bus, method);
  if (!call || sd_bus_message_append(call.get(), "ss", unit.c_str(), "replace") < 0 ||
      sd_bus_message_set_allow_interactive_authorization(call.get(), interactive) < 0)
    return JobRequest::Failed;
  const Message reply = ask(call);
  if (!reply) return JobRequest::Failed;
  const sd_bus_error* error = ErrorOf(reply.get());
  // systemd replies once the job is queued, so this says nothing of how the job ends.
  if (!error) return JobRequest::Queued;
  return IsDenial(error) ? JobRequest::Denied : JobRequest::Failed;
}

}  // namespace platform
