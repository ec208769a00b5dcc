#include "app/busy_waiting.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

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

}  // namespace
