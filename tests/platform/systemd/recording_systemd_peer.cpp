// A stand-in for systemd and polkitd on a test's own bus, which shows what a
// newer systemd would see of the requests: it owns both their names, answers
// just enough for the backend to open a unit and ask for a job, and prints a
// line for each question that matters:
//   "CheckAuthorization flags=<polkit's flags>"
//   "StartUnit interactive=<0|1>" (or StopUnit): the message's
//   allow-interactive-authorization flag, which systemd 252 ignores.
// Its one argument says what polkit answers the check that asks nobody:
// "challenge" (authorized after authentication) or "allowed". A check that
// may ask the person is granted. Everything else is answered as sd-bus
// answers an unknown method. It prints "ready" once it owns both names.
// The bus is the one that DBUS_SYSTEM_BUS_ADDRESS names.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kUnitPath[] = "/org/freedesktop/systemd1/unit/kv_2dflag_2eservice";
constexpr char kJobPath[] = "/org/freedesktop/systemd1/job/1";

bool allowedOutright = false;

bool Is(sd_bus_message* m, const char* interface, const char* member) {
  return sd_bus_message_is_method_call(m, interface, member) > 0;
}

// sd-bus goes on with a message that its filter did not take (0), and
// would answer this one once more.
int Taken(int sent) { return sent < 0 ? sent : 1; }

void Record(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

int AnswerUnitProperties(sd_bus_message* m) {
  return Taken(sd_bus_reply_method_return(m, "a{sv}", 4, "LoadState", "s", "loaded", "ActiveState", "s", "inactive",
                                          "FreezerState", "s", "running", "Job", "(uo)", 0u, "/"));
}

int AnswerJob(sd_bus_message* m) {
  Record(std::string(sd_bus_message_get_member(m)) +
         " interactive=" + std::to_string(sd_bus_message_get_allow_interactive_authorization(m)));
  return Taken(sd_bus_reply_method_return(m, "o", kJobPath));
}

// polkit's CheckAuthorization(subject, action, details, flags, cancellation id).
int AnswerAuthorization(sd_bus_message* m) {
  std::uint32_t flags = 0;
  if (sd_bus_message_skip(m, "(sa{sv})sa{ss}") < 0 || sd_bus_message_read(m, "u", &flags) < 0) return 0;
  Record("CheckAuthorization flags=" + std::to_string(flags));
  const bool mayAsk = (flags & 1) != 0;
  const int authorized = allowedOutright || mayAsk;
  const int challenge = !authorized;
  return Taken(sd_bus_reply_method_return(m, "(bba{ss})", authorized, challenge, 0));
}

// Sees every message first.
int OnMessage(sd_bus_message* m, void*, sd_bus_error*) {
  if (Is(m, "org.freedesktop.systemd1.Manager", "LoadUnit"))
    return Taken(sd_bus_reply_method_return(m, "o", kUnitPath));
  if (Is(m, "org.freedesktop.systemd1.Manager", "StartUnit") ||
      Is(m, "org.freedesktop.systemd1.Manager", "StopUnit"))
    return AnswerJob(m);
  if (Is(m, "org.freedesktop.systemd1.Manager", "Subscribe")) return Taken(sd_bus_reply_method_return(m, nullptr));
  if (Is(m, "org.freedesktop.DBus.Properties", "GetAll") &&
      std::strcmp(sd_bus_message_get_path(m), kUnitPath) == 0)
    return AnswerUnitProperties(m);
  // The unit folders: none to watch.
  if (Is(m, "org.freedesktop.DBus.Properties", "Get")) return Taken(sd_bus_reply_method_return(m, "v", "as", 0));
  if (Is(m, "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization")) return AnswerAuthorization(m);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "challenge") != 0 && std::strcmp(argv[1], "allowed") != 0)) {
    std::fprintf(stderr, "usage: %s challenge|allowed\n", argv[0]);
    return 2;
  }
  allowedOutright = std::strcmp(argv[1], "allowed") == 0;
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0 || sd_bus_add_filter(bus, nullptr, OnMessage, nullptr) < 0 ||
      sd_bus_request_name(bus, "org.freedesktop.systemd1", 0) < 0 ||
      sd_bus_request_name(bus, "org.freedesktop.PolicyKit1", 0) < 0) {
    std::fprintf(stderr, "cannot take the names on the bus\n");
    return 1;
  }
  Record("ready");
  while (true) {
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) return 1;
    if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) return 1;
  }
}
