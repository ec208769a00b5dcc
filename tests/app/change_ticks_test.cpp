// Where the status monitor's ticks come from on a backend that follows
// states by itself: the first from the one-second timer, so that the
// start-up look is seen; from then on also one at once for each change that
// the backend reports.
#include <unistd.h>

#include <QTest>
#include <cstdint>
#include <gtest/gtest.h>

#include "app/frm_main.h"
#include "platform/event_source.h"
#include "service/service_state.h"
#include "settings/settings.h"
#include "support/case_name.h"
#include "support/destruction_report.h"
#include "support/fake_platform.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// A service manager that learns of changes by itself, as the systemd
// backend does: a reported change makes its descriptor (a pipe) readable.
class FollowingManager : public FakeServiceManager, public platform::EventSource {
 public:
  FollowingManager() {
    if (pipe(pipe_) != 0) pipe_[0] = pipe_[1] = -1;
  }
  ~FollowingManager() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }

  void ReportChange(std::uint32_t state) {
    followed = state;
    const char byte = 1;
    if (write(pipe_[1], &byte, 1) != 1) ADD_FAILURE() << "the change could not be reported";
  }

  platform::EventSource* Events() override { return this; }
  int Descriptor() const override { return pipe_[0]; }
  bool Process() override {
    char byte;
    const bool changed = read(pipe_[0], &byte, 1) == 1;
    ++processed;
    return changed;
  }
  std::optional<std::uint32_t> FollowedState(const std::string&) override {
    ++reads;
    return followed;
  }

  std::optional<std::uint32_t> followed;  // nothing learnt yet
  int processed = 0;
  int reads = 0;

 private:
  int pipe_[2];
};

class ChangeTicksTest : public testing::Test {
 protected:
  FollowingManager services;
  RecordingShell shell;
  FakeWaiting waiting{services};
  TempFolder folder;
  std::unique_ptr<T_frm_main> window;

  void SetUp() override {
    ProgramDir = folder.Path().string() + "/";
    window = std::make_unique<T_frm_main>(PlatformBundle{services, shell, waiting},
                                          QString::fromStdString(folder.File("config/placement.ini")));
    ServiceName = "pg";
  }

  // The change reported and handled by the backend.
  void ReportAndWaitForProcess(std::uint32_t state) {
    const int before = services.processed;
    services.ReportChange(state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.processed > before; }, 5000)) << "the backend was not called";
  }
};

// The timer is held before its first tick, so that only a change could tick.
TEST_F(ChangeTicksTest, AChangeBeforeTheTimersFirstTickIsHandledButShowsNothing) {
  window->_tmr_main->stop();
  ReportAndWaitForProcess(SERVICE_RUNNING);
  EXPECT_EQ(services.reads, 0) << "a change ticked before the timer";
  EXPECT_EQ(window->SimpleText(), "2010");
  EXPECT_EQ(window->Hint(), "Manage PostgreSQL database status");
  EXPECT_EQ(window->IconIndex(), 0);
}

// What the backend knows at the timer's first tick, and the change that it
// reports after it.
struct AfterTheFirstTick {
  const char* what;
  std::optional<std::uint32_t> atFirstTick;
  int pictureAfterFirstTick;
  std::uint32_t change;
  const char* textAfterChange;
  int pictureAfterChange;
  friend void PrintTo(const AfterTheFirstTick& c, std::ostream* os) { *os << c.what; }
};

class ChangeAfterTheFirstTickTest : public ChangeTicksTest, public testing::WithParamInterface<AfterTheFirstTick> {};

// After the first tick the timer is held, so that only a change could tick.
TEST_P(ChangeAfterTheFirstTickTest, IsShownAtOnce) {
  const AfterTheFirstTick& c = GetParam();
  services.followed = c.atFirstTick;
  ASSERT_TRUE(QTest::qWaitFor([&] { return services.reads > 0; }, 5000)) << "the timer did not tick";
  window->_tmr_main->stop();
  EXPECT_EQ(window->IconIndex(), c.pictureAfterFirstTick);
  ReportAndWaitForProcess(c.change);
  EXPECT_EQ(window->SimpleText(), c.textAfterChange);
  EXPECT_EQ(window->Hint(), c.textAfterChange);
  EXPECT_EQ(window->IconIndex(), c.pictureAfterChange);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeAfterTheFirstTickTest,
    testing::Values(AfterTheFirstTick{"a stop after running", SERVICE_RUNNING, 2, SERVICE_STOPPED, "pg - Stopped", 3},
                    // The gate is the tick, not the first look that it shows.
                    AfterTheFirstTick{"a state learnt after a first tick that knew none", std::nullopt, 0,
                                      SERVICE_RUNNING, "pg - Running", 2}),
    CaseName());

// The report of a failed write while the window is destroyed runs a loop of
// its own, which must run no tick for a change either.
TEST_F(ChangeTicksTest, NoChangeTicksWhileThePlacementReportOfTheDestructionIsShown) {
  WriteFile(folder.File("config"), "a file where the placement's folder should be");
  services.followed = SERVICE_RUNNING;
  window->show();  // so that the placement is due at the destruction
  // Not an assertion: a window left to its destructor would wait for the
  // report to be answered.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->IconIndex() == 2; }, 5000)) << "the timer did not tick";
  const int reads = ReadsBehindTheDestructionReport(
      window, [&] { return services.reads; }, [&] { services.ReportChange(SERVICE_STOPPED); });
  EXPECT_EQ(reads, 0) << "the status monitor read on behind the report";
}

}  // namespace
