/*
 * Runs the window's dialog commands on fake services, from the toolbar, the tray menu and the
 * Tools menu. Triggering a modal command returns only when its dialog closes, so the steps to take
 * inside it are handed to WhenNewDialog beforehand and run from a timer in the dialog's own event
 * loop. The tests check that nested runs keep their dialogs apart, that a newly picked service is
 * shown from the next tick on, and that the log has one window at a time.
 */
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/frm_about.h"
#include "dialogs/frm_log.h"
#include "dialogs/frm_options.h"
#include "support/qt_printers.h"
#include "support/window_on_fakes.h"

namespace {

// Runs `step` once the program's active modal window is no longer `before`.
void WhenNewDialog(QWidget* before, std::function<void(QDialog*)> step) {
  // Lives on the heap because this function returns before the dialog opens; the timer deletes
  // itself once it has found one.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog == before || !dialog->isVisible()) return;
    poll->deleteLater();
    // Deletion waits for the event loop, but the step may run a loop of its own, where a timer
    // still going would call the step again.
    poll->stop();
    step(dialog);
  });
  poll->start(10);
}

// Counts over the whole application, so a dialog left open by anything else counts too.
int VisibleDialogs() {
  int count = 0;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(window) && window->isVisible()) ++count;
  return count;
}

class DialogCommandsTest : public testing::Test {
 protected:
  WindowOnFakes on;

  // Opens the command's dialog, opens a second from the tray menu while the
  // first is open, and closes the second, then the first.
  void OpenTwice(QAction* fromToolbar, QAction* fromTray, const std::function<void(QDialog*)>& close) {
    // These become null when a dialog is destroyed, which tells destruction from mere hiding.
    QPointer<QDialog> first, second;
    bool firstOpenAfterSecond = false, twoDialogs = false;
    WhenNewDialog(nullptr, [&](QDialog* d) {
      first = d;
      // Polls for a dialog other than the first, which stays the active modal one until the second
      // opens.
      WhenNewDialog(first, [&](QDialog* d2) {
        second = d2;
        twoDialogs = first && first->isVisible() && second->isVisible() && VisibleDialogs() == 2;
        close(second);
      });
      fromTray->trigger();  // runs until the second dialog closes
      QApplication::processEvents();
      // The code is still inside the first dialog's event loop, where a deferred deletion can stay
      // pending, so it is delivered here before the check.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      firstOpenAfterSecond = !second && first && first->isVisible();
      close(first);
    });
    fromToolbar->trigger();
    EXPECT_TRUE(firstOpenAfterSecond) << "the second run did not destroy its own dialog, or closed the first";
    EXPECT_TRUE(twoDialogs) << "the second run did not open a dialog of its own above the first";
    EXPECT_TRUE(first.isNull()) << "the first run did not destroy its dialog";
  }
};

TEST_F(DialogCommandsTest, EachOptionsRunDestroysItsOwnDialog) {
  // Tray entries are picked by position, so adding or moving an entry in that menu shifts this
  // index.
  OpenTwice(on.window->_a_options, on.window->_pm_main->actions()[7],
            [](QDialog* d) { QTest::mouseClick(static_cast<T_frm_options*>(d)->CancelBtn, Qt::LeftButton); });
}

TEST_F(DialogCommandsTest, EachAboutRunDestroysItsOwnDialog) {
  OpenTwice(on.window->_a_about, on.window->_pm_main->actions()[10],
            [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); });
}

TEST_F(DialogCommandsTest, TheTrayFollowsTheNewServiceAtTheNextTick) {
  on.fake.services.AddService("postgresql", {4});
  on.fake.services.AddService("apache2", {1});
  ServiceName = "postgresql";
  // Calls the timer's handler directly, so the test need not wait for a real tick.
  on.window->_tmr_mainTimer();
  ASSERT_EQ(on.window->SimpleText(), "postgresql - Running");
  WhenNewDialog(nullptr, [](QDialog* d) {
    auto* options = static_cast<T_frm_options*>(d);
    const auto item = options->_lb_Services->findItems("apache2", Qt::MatchExactly).front();
    // List items are no widgets: the click goes to the viewport, at the middle of the item's
    // rectangle.
    QTest::mouseClick(options->_lb_Services->viewport(), Qt::LeftButton, {},
                      options->_lb_Services->visualItemRect(item).center());
    QTest::mouseClick(options->OKBtn, Qt::LeftButton);
  });
  on.window->_a_options->trigger();
  EXPECT_EQ(ServiceName, "apache2");
  EXPECT_EQ(on.window->SimpleText(), "postgresql - Running") << "nothing changes before the tick";
  on.window->_tmr_mainTimer();
  EXPECT_EQ(on.window->SimpleText(), "apache2 - Stopped");
  EXPECT_EQ(on.window->IconIndex(), 3);
}

}  // namespace

namespace {

QList<T_frm_log*> LogWindows() {
  QList<T_frm_log*> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* log = dynamic_cast<T_frm_log*>(window); log && log->isVisible()) windows << log;
  return windows;
}

// From the tray menu and the Tools menu alike, one window of the watched
// service's log; the next Log after it was closed opens a fresh one.
TEST_F(DialogCommandsTest, LogOpensOneWindowOfTheWatchedService) {
  on.fake.services.AddService("kv-postgresql", {4});
  ServiceName = "kv-postgresql";
  // Position 4 of the tray menu is Log; below, the same command comes from the Tools menu and from
  // the action itself.
  on.window->_pm_main->actions()[4]->trigger();
  ASSERT_EQ(LogWindows().size(), 1);
  QPointer<T_frm_log> first = LogWindows().first();
  EXPECT_EQ(first->windowTitle(), "Log - kv-postgresql");
  on.window->ools1->actions()[1]->trigger();
  // The same pointer, not just the same count: a window replaced by a new one would fail here.
  EXPECT_EQ(LogWindows(), QList<T_frm_log*>{first.data()});
  first->close();
  // A closed log window destroys itself, possibly only later in the event loop, so the test waits
  // for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
  on.window->_a_log->trigger();
  ASSERT_EQ(LogWindows().size(), 1);
  // Nothing closes this last window, and it would still count in a later LogWindows call.
  delete LogWindows().first();
}

}  // namespace
