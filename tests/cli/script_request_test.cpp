/*
 * Feeds command lines to ReadScriptRequest and checks whether they ask for a scripted action or
 * leave the tray program to run. A request is compared by its action, its service name and whether
 * it carries a problem text. The cases cover the order of the options, repeated or missing ones,
 * and Qt's own options with and without an action.
 */
#include "cli/script_request.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

using Action = ScriptRequest::Action;
using Arguments = std::vector<std::string>;

struct RequestCase {
  const char* what;
  Arguments arguments;
  bool isRequest;  // false: the tray program runs
  Action action;
  std::optional<std::string> service;
  friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.what; }
};

class ReadScriptRequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(ReadScriptRequestTest, TellsTheRequest) {
  const auto& c = GetParam();
  const auto request = ReadScriptRequest(c.arguments);
  // Fatal on a mismatch, because the lines below read the request's fields. Where none was
  // expected and none came, the test ends after this.
  ASSERT_EQ(request.has_value(), c.isRequest);
  if (!request) return;
  EXPECT_EQ(request->action, c.action);
  EXPECT_EQ(request->service, c.service);
  // The problem text has to be there for a misused command line and absent for any other, so the
  // caller can rely on it for the message.
  EXPECT_EQ(request->problem.empty(), c.action != Action::Misused) << request->problem;
}

constexpr auto kNone = Action::Misused;  // unused where no request is made

// The word after --service is taken as the name even if it starts with dashes: "--service --status
// --stop" stops a service called "--status". Help beats an unknown option beside it. A misused
// line reports no service, even where it named one. Qt's options alone are no request, but next to
// an action they are misuse.
INSTANTIATE_TEST_SUITE_P(
    Requests, ReadScriptRequestTest,
    testing::Values(
        RequestCase{"no arguments", {}, false, kNone, {}},
        RequestCase{"Qt's own options", {"-platform", "offscreen", "-style", "fusion"}, false, kNone, {}},
        RequestCase{"status", {"--status"}, true, Action::Status, {}},
        RequestCase{"start of a named service", {"--start", "--service", "kv"}, true, Action::Start, "kv"},
        RequestCase{"service named first", {"--service", "kv", "--stop"}, true, Action::Stop, "kv"},
        RequestCase{"a name that looks like an option", {"--service", "--status", "--stop"}, true, Action::Stop,
                    "--status"},
        RequestCase{"help", {"--help"}, true, Action::Help, {}},
        RequestCase{"short help", {"-h"}, true, Action::Help, {}},
        RequestCase{"help wins over the rest", {"--status", "--bogus", "--help"}, true, Action::Help, {}},
        RequestCase{"unknown option", {"--stauts"}, true, Action::Misused, {}},
        RequestCase{"two actions", {"--status", "--stop"}, true, Action::Misused, {}},
        RequestCase{"the same action twice", {"--start", "--start"}, true, Action::Misused, {}},
        RequestCase{"service without a name", {"--status", "--service"}, true, Action::Misused, {}},
        RequestCase{"service without an action", {"--service", "kv"}, true, Action::Misused, {}},
        RequestCase{"service twice", {"--service", "a", "--service", "b", "--status"}, true, Action::Misused, {}},
        RequestCase{"a word besides", {"--status", "kv"}, true, Action::Misused, {}},
        RequestCase{"Qt's options besides", {"-platform", "offscreen", "--status"}, true, Action::Misused, {}}),
    CaseName());

}  // namespace
