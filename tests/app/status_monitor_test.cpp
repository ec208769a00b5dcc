/*
 * Drives the status monitor of the main window tick by tick against scripted service states and
 * checks the status text, the hint and the tray picture. Each tick reads the state three times,
 * and each read can decide on one look only: running, stopped or error, in this order. A later
 * match replaces an earlier one, and without a match the display stays as it was. The second group
 * of tests covers the cost of steady ticks, the repair of a changed display, the length limits and
 * the closing of handles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "support/qt_printers.h"
#include "support/case_name.h"
#include "support/window_on_fakes.h"

namespace {

using States = std::vector<std::uint32_t>;
constexpr std::uint32_t kFails = FakeServiceManager::kQueryFails;

// One tick: what its three reads give, the service watched meanwhile, and
// what the display shows after it (nullptr: the start-up look).
struct Tick {
  // May be shorter than three, as the last state of a service's script repeats.
  States reads;
  const char* text;
  int picture;
  // The cases leave this out unless they switch to another service.
  const char* name = "pg";
};

struct TickCase {
  const char* what;
  std::vector<Tick> ticks;
  friend void PrintTo(const TickCase& c, std::ostream* os) { *os << c.what; }
};

class StatusMonitorTest : public testing::TestWithParam<TickCase>, protected WindowOnFakes {};

TEST_P(StatusMonitorTest, ShowsTheLastLookThatARead) {
  // Each service's reads in tick order; a service takes the next on each read.
  std::map<std::string, States> scripts;
  // A service is added once with its whole script, so the reads of all ticks that watch it are
  // joined first. In the case with a new name, "other" gets {2, 2, 2, 1, 1, 1}.
  for (const auto& tick : GetParam().ticks)
    scripts[tick.name].insert(scripts[tick.name].end(), tick.reads.begin(), tick.reads.end());
  for (const auto& [name, reads] : scripts) fake.services.AddService(name, reads);

  int n = 0;
  for (const auto& tick : GetParam().ticks) {
    ++n;
    ServiceName = tick.name;
    // Calls the timer's handler directly, so a tick costs no waiting and happens exactly when the
    // test wants it.
    window->_tmr_mainTimer();
    const QString text = tick.text ? tick.text : "2010";
    const QString hint = tick.text ? tick.text : "Manage PostgreSQL database status";
    EXPECT_EQ(window->SimpleText(), text) << "tick " << n;
    EXPECT_EQ(window->Hint(), hint) << "tick " << n;
    EXPECT_EQ(window->_ti_main->toolTip(), hint) << "tick " << n;
    EXPECT_EQ(window->IconIndex(), tick.picture) << "tick " << n;
    EXPECT_EQ(window->_ti_main->icon().cacheKey(), window->_il_States.Picture(tick.picture).cacheKey()) << "tick " << n;
  }
  // Every tick counts three, even one whose reads fail or whose name is "N/A".
  EXPECT_EQ(fake.services.CountOf("OpenService"), 3 * n) << "three separate reads a tick";
  EXPECT_EQ(fake.services.OpenHandles(), 0u);
}

// {4, 1, 1} matches running at the first read and stopped at the second, so it ends as "Stopped".
// {1, 4, 4} matches nothing: the first read looks only for running, the second only for stopped
// and the third only for a failure. A look that is kept also keeps the old name: after the switch
// to "other", "pg - Running" stays until a read matches.
INSTANTIATE_TEST_SUITE_P(
    Ticks, StatusMonitorTest,
    testing::Values(
        TickCase{"running", {{{4, 4, 4}, "pg - Running", 2}}},
        TickCase{"stopped", {{{1, 1, 1}, "pg - Stopped", 3}}},
        TickCase{"error", {{{kFails}, "pg - Error", 1}}},
        TickCase{"start pending keeps the start-up look", {{{2}, nullptr, 0}, {{2}, nullptr, 0}}},
        TickCase{"stop pending keeps the start-up look", {{{3}, nullptr, 0}}},
        TickCase{"continue pending keeps the start-up look", {{{5}, nullptr, 0}}},
        TickCase{"pause pending keeps the start-up look", {{{6}, nullptr, 0}}},
        TickCase{"paused keeps the start-up look", {{{7}, nullptr, 0}}},
        TickCase{"pending and paused keep the last look",
                 {{{4, 4, 4}, "pg - Running", 2},
                  {{3, 3, 3}, "pg - Running", 2},
                  {{7, 7, 7}, "pg - Running", 2},
                  {{6, 5, 2}, "pg - Running", 2},
                  {{1, 1, 1}, "pg - Stopped", 3}}},
        TickCase{"a stop seen from outside",
                 {{{4, 4, 4}, "pg - Running", 2}, {{3, 3, 3}, "pg - Running", 2}, {{1, 1, 1}, "pg - Stopped", 3}}},
        TickCase{"running then stopped within one tick", {{{4, 1, 1}, "pg - Stopped", 3}}},
        TickCase{"running then unreadable within one tick", {{{4, 4, kFails}, "pg - Error", 1}}},
        TickCase{"stopped at the first read only matches nothing", {{{1, 4, 4}, nullptr, 0}}},
        TickCase{"the service goes and comes back",
                 {{{4, 4, 4}, "pg - Running", 2}, {{kFails, kFails, kFails}, "pg - Error", 1}, {{4, 4, 4}, "pg - Running", 2}}},
        TickCase{"a new name is read at the next tick",
                 {{{4, 4, 4}, "pg - Running", 2},
                  {{2, 2, 2}, "pg - Running", 2, "other"},
                  {{1, 1, 1}, "other - Stopped", 3, "other"}}},
        TickCase{"a name no service bears", {{{4}, "pg - Running", 2}, {{}, "missing - Error", 1, "missing"}}},
        TickCase{"the name N/A", {{{}, "N/A - Error", 1, "N/A"}}}),
    CaseName());

class StatusDisplayTest : public StatusMonitorTest {};

TEST_F(StatusDisplayTest, ASteadyServiceCostsNoDisplayUpdateAfterItsFirstTick) {
  fake.services.AddService("pg", {4});
  ServiceName = "pg";
  // Compared with the count at the start, as creating the window may already have updated the
  // display.
  const int atStart = window->DisplayUpdates();
  window->_tmr_mainTimer();
  EXPECT_EQ(window->DisplayUpdates(), atStart + 3) << "text, hint and picture";
  for (int i = 0; i < 5; ++i) window->_tmr_mainTimer();
  EXPECT_EQ(window->DisplayUpdates(), atStart + 3);
  // A new state again costs three updates, which makes six in all. The five steady ticks before it
  // added none.
  fake.services.Script("pg", {1});
  window->_tmr_mainTimer();
  EXPECT_EQ(window->DisplayUpdates(), atStart + 6);
}

// A tick that finds the state it showed last builds nothing, but what was
// set meanwhile in its place is shown right again.
TEST_F(StatusDisplayTest, TheNextTickShowsTheStateAgainOverWhatWasSetMeanwhile) {
  fake.services.AddService("pg", {4});
  ServiceName = "pg";
  // Each setter spoils one part alone. The tick therefore has to compare all three with what is
  // really shown; remembering the last state would not be enough.
  const std::vector<std::pair<const char*, std::function<void()>>> setters = {
      {"text", [&] { window->SetSimpleText("other"); }},
      {"hint", [&] { window->SetHint("other"); }},
      {"picture", [&] { window->SetIconIndex(0); }}};
  for (const auto& [what, set] : setters) {
    SCOPED_TRACE(what);
    window->_tmr_mainTimer();
    set();
    window->_tmr_mainTimer();
    EXPECT_EQ(window->SimpleText(), "pg - Running");
    EXPECT_EQ(window->Hint(), "pg - Running");
    EXPECT_EQ(window->IconIndex(), 2);
  }
}

TEST_F(StatusDisplayTest, TheTrayHintIsCutTo127Characters) {
  // 120 letters and the 10 characters of " - Running" make 130, so the tool tip loses the last
  // three. The status text and Hint() keep them all.
  const std::string name(120, 'p');
  fake.services.AddService(name, {4});
  ServiceName = name;
  window->_tmr_mainTimer();
  const QString text = QString::fromStdString(name) + " - Running";
  EXPECT_EQ(window->SimpleText(), text);
  EXPECT_EQ(window->Hint(), text);
  EXPECT_EQ(window->_ti_main->toolTip(), text.left(127));
}

TEST_F(StatusDisplayTest, TenThousandTicksLeaveNoHandleOpen) {
  fake.services.AddService("pg", {4, 2, 1, 3, 7, kFails, 4});
  ServiceName = "pg";
  for (int tick = 0; tick < 10000; ++tick) {
    // A fresh script lasts seven reads: the first tick gets 4, 2, 1, the second 3, 7 and a
    // failure, and from the third on the final 4 repeats. Renewing it every seven ticks keeps the
    // failing read coming up throughout the run.
    if (tick % 7 == 0) fake.services.Script("pg", {4, 2, 1, 3, 7, kFails, 4});
    window->_tmr_mainTimer();
  }
  EXPECT_EQ(fake.services.OpenHandles(), 0u);
  EXPECT_EQ(fake.services.badCloses, 0);
  // 10000 ticks with three reads each, and every read opens the manager anew.
  EXPECT_EQ(fake.services.CountOf("OpenManager"), 30000);
}

TEST_F(StatusDisplayTest, ALongNameFromTheSettingsFileIsShownCutAt2047Characters) {
  WriteFile(folder.File("kestrivane.ini"), "[service]\nname=" + std::string(5000, 'n') + "\n");
  // The window was created before the file was written, so the settings have to be loaded again.
  LoadSettings();
  const std::string cut(2047, 'n');
  // Fatal, because the service is added under the cut name and with any other name the tick would
  // show an error.
  ASSERT_EQ(ServiceName, cut);
  fake.services.AddService(cut, {4});
  window->_tmr_mainTimer();
  EXPECT_EQ(window->SimpleText(), QString::fromStdString(cut) + " - Running");
}

}  // namespace
