/*
 * Checks the journal reader against a real journald in a sandbox: which lines belong to a unit,
 * their order, how they are shown, and what is said when nothing can be read. Tests write through
 * the kv-echo unit with a marker unique to the run, then pick their own lines out by it. Since
 * journald stores lines late, results are polled for: RecentOnceItHolds opens new readers until a
 * text appears, while FollowUntil stays on one reader and collects what arrives.
 */
#include "platform/systemd/journal_linux.h"

#include "platform/text/visible_line.h"

#include <poll.h>

#include <chrono>
#include <thread>
#include <gtest/gtest.h>

#include "support/ordinary_user.h"
#include "support/systemd_sandbox.h"
#include "support/temp_folder.h"

namespace {

using platform::JournalLog;
using Lines = std::vector<std::string>;

// Keeps order and duplicates, so callers can check both the sequence and the exact count.
Lines Containing(const Lines& lines, const std::string& text) {
  Lines found;
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

class JournalTest : public testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests may take the sandbox as
  // ready.
  void SetUp() override {
    if (!sandbox.Ready()) GTEST_SKIP() << sandbox.Reason();
  }
  // A text no other run of the test writes.
  std::string Marker(const std::string& what) const {
    return what + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  JournalLog Open(const std::string& unit) const { return JournalLog(unit, sandbox.JournalFolder()); }
  // journald stores what a unit wrote a moment after the unit ended: the last
  // `count` lines of a fresh reader once one holds `text`.
  Lines RecentOnceItHolds(const std::string& unit, const std::string& text, std::size_t count = 1000) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      auto journal = Open(unit);
      Lines lines = journal.Recent(count);
      // At the deadline the lines are returned without the text, so callers must still check for
      // it. The text has to be within the last `count` lines: with 1, in the newest line itself.
      if (!Containing(lines, text).empty() || std::chrono::steady_clock::now() > deadline) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  SystemdSandbox sandbox;
};

// Waits on the reader's descriptor, as the window does, until a line with
// `text` arrives; all lines that arrived meanwhile.
Lines FollowUntil(JournalLog& journal, const std::string& text) {
  Lines arrived;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Containing(arrived, text).empty() && std::chrono::steady_clock::now() < deadline) {
    // The wait ends after half a second even if nothing arrives, so the deadline is checked
    // regularly. Fresh is called whatever poll returned.
    pollfd watched{journal.Descriptor(), POLLIN, 0};
    ::poll(&watched, 1, 500);
    const auto fresh = journal.Fresh();
    arrived.insert(arrived.end(), fresh.begin(), fresh.end());
  }
  return arrived;
}

TEST_F(JournalTest, ShowsTheUnitsOwnLinesAndSystemdsAboutItOnly) {
  const std::string marker = Marker("own");
  ASSERT_TRUE(sandbox.WriteToJournal(marker + "\n"));
  // The sleeper makes journal lines of its own in the same period, which must not show up among
  // kv-echo's.
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  ASSERT_TRUE(sandbox.Call("StopUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "inactive"));

  const Lines lines = RecentOnceItHolds("kv-echo.service", "Finished kv-echo.service");
  const Lines own = Containing(lines, marker);
  ASSERT_EQ(own.size(), 1u) << "the unit's line is missing";
  EXPECT_NE(own[0].find(" kv-echo["), std::string::npos) << own[0];
  EXPECT_FALSE(Containing(lines, "systemd[1]: Finished kv-echo.service").empty());
  EXPECT_TRUE(Containing(lines, "kv-sleeper").empty());
  EXPECT_FALSE(Containing(RecentOnceItHolds("kv-sleeper.service", "Stopped"), "Stopped kv-sleeper.service").empty());
}

TEST_F(JournalTest, GivesTheLastLinesNewestLast) {
  const std::string marker = Marker("order");
  std::string text;
  for (int i = 1; i <= 30; ++i) text += marker + " " + std::to_string(i) + "\n";
  ASSERT_TRUE(sandbox.WriteToJournal(text));

  const Lines all = Containing(RecentOnceItHolds("kv-echo.service", marker + " 30"), marker);
  ASSERT_EQ(all.size(), 30u);
  for (int i = 0; i < 30; ++i)
    EXPECT_NE(all[i].find(marker + " " + std::to_string(i + 1)), std::string::npos) << all[i];
  // The newest lines are systemd's about the run's end, after the unit's own.
  const Lines whole = RecentOnceItHolds("kv-echo.service", "Finished kv-echo.service", 1);
  ASSERT_EQ(whole.size(), 1u);
  ASSERT_NE(whole.back().find("Finished kv-echo.service"), std::string::npos) << whole.back();
  // The limit is far above what is there, so this is the whole list, and the last four lines must
  // equal its tail. Waiting for the finish line first keeps late lines from landing between the
  // two reads.
  const Lines everything = Open("kv-echo.service").Recent(100000);
  const Lines last = Open("kv-echo.service").Recent(4);
  // Thirty lines from the unit and at least two from systemd about the run.
  ASSERT_GE(everything.size(), 32u);
  EXPECT_EQ(last, Lines(everything.end() - 4, everything.end()));
  ASSERT_FALSE(Containing(last, marker).empty());
  EXPECT_NE(Containing(last, marker).back().find(marker + " 30"), std::string::npos);
}

TEST_F(JournalTest, FollowsLinesWrittenAfterOpening) {
  auto journal = Open("kv-echo.service");
  // Reading the recent lines places the reader at the end, so Fresh gives nothing until something
  // new is written.
  journal.Recent(10);
  ASSERT_GE(journal.Descriptor(), 0);
  EXPECT_TRUE(journal.Fresh().empty());
  const std::string marker = Marker("later");
  ASSERT_TRUE(sandbox.WriteToJournal(marker + " first\n" + marker + " second\n"));
  // Filtered by the marker, because systemd's own lines about the run arrive as well.
  const Lines arrived = Containing(FollowUntil(journal, marker + " second"), marker);
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_NE(arrived[0].find("first"), std::string::npos);
}

TEST_F(JournalTest, ShowsControlCharactersAndCutsLongLines) {
  const std::string marker = Marker("shown");
  ASSERT_TRUE(sandbox.WriteToJournal(marker + " \x1b[31mred\x07 tab\there\n" + marker + " " +
                                     std::string(5000, 'x') + "\n"));
  // Waits for the second, long line; the first was written before it and is then there too.
  const Lines lines = Containing(RecentOnceItHolds("kv-echo.service", marker + " xxx"), marker);
  ASSERT_EQ(lines.size(), 2u);
  // A control character is shown as the symbol at U+2400 plus its code: 0x1b becomes U+241B, 0x07
  // U+2407 and the tab, 0x09, U+2409.
  EXPECT_NE(lines[0].find(marker + " \u241b[31mred\u2407 tab\u2409here"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find('\x1b'), std::string::npos);
  // Sizes are in bytes: the ellipsis comes on top of the limit and takes three in UTF-8.
  EXPECT_EQ(lines[1].size(), platform::text::kLongestShownLine + std::string("\u2026").size());
  EXPECT_TRUE(lines[1].ends_with("xxx\u2026"));
}

// An ordinary user outside the journal's groups reads no file of it.
TEST_F(JournalTest, SaysSoWhenTheUserMayNotReadTheJournal) {
  const std::string folder = sandbox.JournalFolder();
  // The verdict comes back as a number, 0 only if all conditions hold: a single explaining line,
  // nothing fresh, and no descriptor to wait on.
  const int answer = RunAsOrdinaryUser([&] {
    JournalLog journal("kv-echo.service", folder);
    const Lines lines = journal.Recent(100);
    const bool says = lines.size() == 1 && lines[0].starts_with("-- No journal file can be read") &&
                      lines[0].find("systemd-journal") != std::string::npos;
    return says && journal.Fresh().empty() && journal.Descriptor() == -1 ? 0 : 1;
  });
  EXPECT_EQ(answer, 0);
}

// Uses no fixture, so it runs even where the sandbox is not available; an empty folder stands for
// a system without a journal.
TEST(JournalWithoutFilesTest, SaysThatNoJournalIsKept) {
  TempFolder empty;
  JournalLog journal("kv-echo.service", empty.Path().string());
  EXPECT_EQ(journal.Recent(10), Lines{"-- No journal is kept on this system --"});
  EXPECT_EQ(journal.Descriptor(), -1);
}

}  // namespace
