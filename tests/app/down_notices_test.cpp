/*
 * Feeds the status monitor a scripted series of states on a clock that the test sets, and compares
 * the notices shown so far after each tick. A tick may be preceded by the program's own Start or
 * Stop, whose effect must not be announced. Notices are held back for a quiet time of 30 seconds
 * after the last one, and what happened meanwhile is summed up in the next.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/message_box_answerer.h"
#include "support/qt_printers.h"
#include "support/run_command.h"
#include "support/window_on_fakes.h"

namespace {

constexpr std::uint32_t kFails = FakeServiceManager::kQueryFails;
enum class Own { None, Start, Stop };

// One tick of the monitor at a second of the test's clock, after a command
// of the program's own if any, and the notice it shows (nullptr: none).
struct Tick {
  // A raw service state: 4 is running, 1 stopped, 3 pending; kFails makes the read fail.
  std::uint32_t state;
  int second;
  const char* notice = nullptr;
  Own command = Own::None;
};

struct NoticeCase {
  const char* what;
  const char* reason;  // how the service's runs end, "" for none
  std::vector<Tick> ticks;
  friend void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.what; }
};

class DownNoticesTest : public testing::TestWithParam<NoticeCase>, protected WindowOnFakes {
 protected:
  // The command reads the state it acts on first, then the one it leaves.
  void RunOwn(Own command, std::uint32_t after) {
    // Start has to find the service stopped (1) and Stop has to find it running (4), hence the
    // different first reads.
    fake.services.Script("pg", {command == Own::Start ? 1u : 4u, after});
    SeenBox seen;
    AnswerNextBox(&seen, QMessageBox::Ok);
    RunCommand(command == Own::Start ? window->_a_start : window->_a_stop);
    // The caption stays null until a box is recorded. A failure here leaves only this helper, not
    // the test that called it.
    ASSERT_FALSE(seen.caption.isNull()) << "the command showed its box";
  }
};

TEST_P(DownNoticesTest, TellsWhatTheServiceDidByItself) {
  ServiceName = "pg";
  fake.services.AddService("pg", {});
  // With "" no reason is entered at all, and the notice is then plain "pg stopped" without a
  // colon.
  if (*GetParam().reason) fake.services.endReasons["pg"] = GetParam().reason;
  // Seconds count from the fake clock's first value, so the cases take no real time.
  const auto start = fake.notices.now;
  QStringList expected;
  for (const auto& tick : GetParam().ticks) {
    fake.notices.now = start + std::chrono::seconds(tick.second);
    if (tick.command != Own::None) RunOwn(tick.command, tick.state);
    // Scripted after the command, which has reads of its own; this state is for the tick alone.
    fake.services.Script("pg", {tick.state});
    window->_tmr_mainTimer();
    if (tick.notice) expected.push_back(tick.notice);
    // Compares the whole list, so a notice that comes too early, twice or not at all shows up at
    // the tick where it happens.
    EXPECT_EQ(fake.notices.shown, expected) << "after the tick at second " << tick.second;
  }
}

constexpr char kKilled[] = "killed by signal KILL";
// A service killed, then flapping: one notice at once, the rest held back.
const std::vector<Tick> kFlaps = {{4, 0}, {1, 1, "pg stopped: killed by signal KILL"}, {4, 2}, {1, 3}, {4, 4}};

// Puts the shared opening, seconds 0 to 4, before a case's own ticks, which therefore start at
// second 5 or later.
std::vector<Tick> AfterFlaps(std::vector<Tick> ticks) {
  ticks.insert(ticks.begin(), kFlaps.begin(), kFlaps.end());
  return ticks;
}

// In "flapping is counted" the stop at second 1 is told at once. The stops at 3 and 5 fall in the
// quiet time, so second 31 reports "2 times"; the restart seen at 40 waits until 61, 30 seconds
// after that. In the case after it only the stop at 3 is held back and the service runs at 31, so
// one notice tells both.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownNoticesTest,
    testing::Values(
        NoticeCase{"nothing of what start-up finds", "", {{1, 0}, {4, 1}, {1, 2, "pg stopped"}}},
        NoticeCase{"the reason", "exited with status 1", {{4, 0}, {1, 1, "pg stopped: exited with status 1"}}},
        NoticeCase{"a read that fails", kKilled, {{4, 0}, {kFails, 1, "pg can no longer be read"}}},
        NoticeCase{"a pending state is no stop", "", {{4, 0}, {3, 1}, {1, 2, "pg stopped"}}},
        NoticeCase{"running again", "", {{4, 0}, {1, 1, "pg stopped"}, {4, 40, "pg runs again"}}},
        NoticeCase{"running again waits for the quiet time",
                   "",
                   {{4, 0}, {1, 1, "pg stopped"}, {4, 5}, {4, 30}, {4, 31, "pg runs again"}, {4, 90}}},
        NoticeCase{"flapping is counted", kKilled,
                   AfterFlaps({{1, 5},
                               {1, 20},
                               {1, 31, "pg went down 2 times (last: killed by signal KILL)"},
                               {4, 40},
                               {4, 61, "pg runs again"}})},
        NoticeCase{"flapping that ends running", kKilled,
                   AfterFlaps({{4, 31, "pg stopped: killed by signal KILL, and runs again"}})},
        NoticeCase{"the program's own stop and start",
                   "",
                   {{4, 0}, {1, 1, nullptr, Own::Stop}, {1, 2}, {4, 3, nullptr, Own::Start}, {1, 4, "pg stopped"}}},
        NoticeCase{"no running again after the program's own start",
                   "",
                   {{4, 0}, {1, 1, "pg stopped"}, {4, 40, nullptr, Own::Start}, {4, 41}}}),
    CaseName());

// Another service watched starts afresh: what it is found in is no change.
TEST_F(DownNoticesTest, AnotherServiceWatchedIsNoChange) {
  // One service runs and the other is stopped, so comparing the new one with the old one's last
  // state would look like a stop.
  fake.services.AddService("pg", {4});
  fake.services.AddService("other", {1});
  ServiceName = "pg";
  window->_tmr_mainTimer();
  ServiceName = "other";
  window->_tmr_mainTimer();
  EXPECT_TRUE(fake.notices.shown.isEmpty()) << fake.notices.shown.join("; ").toStdString();
}

TEST_F(DownNoticesTest, AClickOnANoticeShowsTheWindow) {
  ASSERT_FALSE(window->isVisible());
  ASSERT_TRUE(fake.notices.clicked);
  // Calls the handler that a click on a notice would run; no real notice is shown.
  fake.notices.clicked();
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
