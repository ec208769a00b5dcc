/*
 * Feeds plain values to SystemdRunEndReason and compares the text it returns, one table row per
 * test, so no running systemd is needed.
 */
#include "platform/systemd/run_end.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

struct EndCase {
  const char* what;
  const char* result;
  // The code says how to read the status: an exit status under 1, a signal number under 2 or 3.
  // Both are 0 when no process ran.
  int code, status;
  // Empty for a success, even when signal 15 ended the process.
  const char* reason;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }
};

class RunEndReasonTest : public testing::TestWithParam<EndCase> {};

TEST_P(RunEndReasonTest, SaysHowTheRunEnded) {
  const auto& c = GetParam();
  EXPECT_EQ(platform::SystemdRunEndReason(c.result, c.code, c.status), c.reason);
}

// The result word outranks the signal: 2 with 9 reads "killed by signal KILL" under "signal" but
// "timed out" under "timeout". Signal 40 is given by number, 31 still by name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunEndReasonTest,
    testing::Values(EndCase{"a clean stop, its main process ended by TERM", "success", 2, 15, ""},
                    EndCase{"never run", "", 0, 0, ""},
                    EndCase{"an exit status", "exit-code", 1, 1, "exited with status 1"},
                    EndCase{"killed", "signal", 2, 9, "killed by signal KILL"},
                    EndCase{"the last signal", "signal", 2, 31, "killed by signal SYS"},
                    EndCase{"a real-time signal", "signal", 2, 40, "killed by signal 40"},
                    EndCase{"a core dump", "core-dump", 3, 11, "dumped core on signal SEGV"},
                    EndCase{"a time-out says more than its kill", "timeout", 2, 9, "timed out"},
                    EndCase{"the memory killer", "oom-kill", 2, 9, "killed for want of memory"},
                    EndCase{"a result with no process", "exit-code", 0, 0, "ended with result exit-code"}),
    CaseName());

}  // namespace
