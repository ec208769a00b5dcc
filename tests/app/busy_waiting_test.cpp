#include "app/busy_waiting.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

#include "service/service_state.h"
#include "support/fake_service_manager.h"

namespace {

TEST(BusyWaitingTest, SleepHandlesNoEvents) {
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  BusyWaiting().Sleep(50);
  EXPECT_FALSE(fired) << "an event was handled during the wait";
  QApplication::processEvents();
  EXPECT_TRUE(fired);
}

TEST(BusyWaitingTest, ShowsTheWaitCursorAndEndsAtTheDefaultWhateverWasSet) {
  QApplication::setOverrideCursor(Qt::CrossCursor);
  QApplication::setOverrideCursor(Qt::IBeamCursor);
  BusyWaiting waiting;
  waiting.SetCursor(Waiting::Cursor::HourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  waiting.SetCursor(Waiting::Cursor::Default);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// On the real clock, as the program waits: a start that stays pending reads
// ten times, a second apart. The bounds allow for a loaded machine and still
// tell a tenth of a second from a second.
TEST(BusyWaitingTest, AStartThatStaysPendingWaitsTenSeconds) {
  FakeServiceManager manager;
  manager.AddService("pg", {1, 2});
  BusyWaiting waiting;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(StartServiceAndWait(manager, waiting, "pg"), SERVICE_START_PENDING);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(9900));
  EXPECT_LT(waited, std::chrono::milliseconds(15000));
  EXPECT_EQ(manager.CountOf("QueryStatus"), 11) << "the read before the request, then ten";
}

}  // namespace
