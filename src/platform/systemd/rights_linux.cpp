/*
 * Asks polkit whether this process may manage units, and asks systemd to start or stop them. The
 * polkit questions share one path: AuthorizationCheck builds the call, the caller's asker sends it
 * and waits, and ReadAuthorization reads the verdict. The silent question and the interactive one
 * differ in flags and in cancellation id. RequestJob goes to systemd instead and sorts its error
 * reply into denied or failed.
 */
#include "platform/systemd/rights_linux.h"

#include <unistd.h>

#include <string>
#include <string_view>

namespace platform {
namespace {

using namespace sdbus;

constexpr char kManageUnits[] = "org.freedesktop.systemd1.manage-units";

bool IsDenial(const sd_bus_error* error) {
  return sd_bus_error_has_names(error, SD_BUS_ERROR_ACCESS_DENIED, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED,
                                "org.freedesktop.PolicyKit1.Error.NotAuthorized",
                                "org.freedesktop.PolicyKit1.Error.Cancelled");
}

constexpr std::uint32_t kAllowUserInteraction = 1;

Message AuthorityCall(sd_bus* bus, const char* method) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus, &raw, "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
                                     "org.freedesktop.PolicyKit1.Authority", method) < 0)
    return {};
  return Message(raw);
}

// polkit's check of the connection's unique bus name. It takes no details
// (the unit) from a caller that is not root.
Message AuthorizationCheck(sd_bus* bus, const char* name, std::uint32_t flags, const std::string& cancellationId) {
  Message call = AuthorityCall(bus, "CheckAuthorization");
  // The arguments are the subject (a kind and a dictionary of one entry, the bus name as a
  // variant), the action, an empty details dictionary (the 0), the flags and the cancellation id.
  // The counts 1 and 0 must match the entries that follow them.
  if (!call || sd_bus_message_append(call.get(), "(sa{sv})sa{ss}us", "system-bus-name", 1, "name", "s", name,
                                     kManageUnits, 0, flags, cancellationId.c_str()) < 0)
    return {};
  return call;
}

// polkit's (bba{ss}): whether authorized, and whether only after a challenge.
bool ReadAuthorization(sd_bus_message* reply, int& authorized, int& challenge) {
  // The struct is left open on purpose: the read position then stands at the details, where
  // Dismissed goes on.
  return !ErrorOf(reply) && sd_bus_message_enter_container(reply, 'r', "bba{ss}") >= 0 &&
         sd_bus_message_read(reply, "bb", &authorized, &challenge) >= 0;
}

// Whether the person dismissed the prompt ("polkit.dismissed" in the
// details that follow the two flags ReadAuthorization read).
bool Dismissed(sd_bus_message* reply) {
  // Works only after a successful ReadAuthorization on the same reply, and only once, since
  // reading moves the message's position forward.
  if (sd_bus_message_enter_container(reply, 'a', "{ss}") < 0) return false;
  const char* key = nullptr;
  const char* value = nullptr;
  while (sd_bus_message_read(reply, "{ss}", &key, &value) > 0)
    if (std::string_view(key) == "polkit.dismissed" && std::string_view(value) == "true") return true;
  return false;
}

// Each prompt of this process is known by a cancellation id of its own.
std::string NewCancellationId() {
  // The counter sets apart prompts of one process, the pid those of different processes: process
  // 812 gets ids ending in 812-1, then 812-2.
  static unsigned next = 0;
  return "kestrivane-" + std::to_string(::getpid()) + "-" + std::to_string(++next);
}

void CancelCheck(sd_bus* bus, const std::string& cancellationId) {
  Message call = AuthorityCall(bus, "CancelCheckAuthorization");
  if (!call || sd_bus_message_append(call.get(), "s", cancellationId.c_str()) < 0) return;
  // With no reply expected, the cancellation is sent without waiting, and its outcome is not
  // looked at.
  sd_bus_message_set_expect_reply(call.get(), 0);
  sd_bus_send(bus, call.get(), nullptr);
}

}  // namespace

// Every failure on the way (no bus, no unique name, no call, no reply, an error reply) ends in
// Refused. Otherwise the flags decide: authorized 1 gives Allowed, 0 with challenge 1 gives
// AfterAuthentication, 0 with 0 gives Refused.
UnitRights RightsToManageUnits(sd_bus* bus, const Asker& ask) {
  if (geteuid() == 0) return UnitRights::Allowed;
  const char* name = nullptr;
  if (!bus || sd_bus_get_unique_name(bus, &name) < 0) return UnitRights::Refused;
  const Message call = AuthorizationCheck(bus, name, 0 /* no interaction */, "");
  const Message reply = call ? ask(call) : Message();
  int authorized = 0, challenge = 0;
  if (!reply || !ReadAuthorization(reply.get(), authorized, challenge)) return UnitRights::Refused;
  if (authorized) return UnitRights::Allowed;
  return challenge ? UnitRights::AfterAuthentication : UnitRights::Refused;
}

// A cancelled or failed prompt is polkit's no.
Authorization AuthorizeInteractively(sd_bus* bus, const Asker& ask) {
  const char* name = nullptr;
  if (!bus || sd_bus_get_unique_name(bus, &name) < 0) return Authorization::Refused;
  const std::string cancellationId = NewCancellationId();
  const Message call = AuthorizationCheck(bus, name, kAllowUserInteraction, cancellationId);
  if (!call) return Authorization::Refused;
  const Message reply = ask(call);
  if (!reply) {
    // The wait here has ended, but polkit's check may still be open; the id given with the call is
    // what names it for cancelling.
    CancelCheck(bus, cancellationId);
    return Authorization::Unanswered;
  }
  int authorized = 0, challenge = 0;
  if (!ReadAuthorization(reply.get(), authorized, challenge)) return Authorization::Refused;
  if (authorized) return Authorization::Granted;
  // Still a challenge after the prompt, and not dismissed: no agent asked anybody.
  return challenge && !Dismissed(reply.get()) ? Authorization::NobodyAsked : Authorization::Refused;
}

JobRequest RequestJob(sd_bus* bus, const Asker& ask, const char* method, const std::string& unit, bool interactive) {
  const Message call = ManagerCall(bus, method);
  // The message flag tells systemd whether its own polkit check may prompt; it has to be set
  // before the call is sent.
  if (!call || sd_bus_message_append(call.get(), "ss", unit.c_str(), "replace") < 0 ||
      sd_bus_message_set_allow_interactive_authorization(call.get(), interactive) < 0)
    return JobRequest::Failed;
  const Message reply = ask(call);
  if (!reply) return JobRequest::Failed;
  const sd_bus_error* error = ErrorOf(reply.get());
  if (!error) return JobRequest::Queued;
  // Only the access and authorization errors count as a denial; others, such as one about the unit
  // itself, are Failed.
  return IsDenial(error) ? JobRequest::Denied : JobRequest::Failed;
}

}  // namespace platform
