// The main window on the real systemd backend, watching a real PostgreSQL
// server in the sandboxed systemd.
#include <signal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/busy_waiting.h"
#include "app/frm_main.h"
#include "dialogs/frm_options.h"
#include "platform/systemd/service_manager_linux.h"
#include "settings/settings.h"
#include "support/qt_printers.h"
#include "support/fake_platform.h"
#include "support/message_box_answerer.h"
#include "support/run_command.h"
#include "support/systemd_sandbox.h"
#include "support/temp_folder.h"

namespace {

// The main window on the real backend, its program folder a temporary one.
class MainWindowOnSystemdTest : public testing::Test {
 protected:
  SystemdSandbox sandbox;
  TempFolder folder;
  platform::SystemdServiceManager services{{sandbox.ManagerRoot()}};
  RecordingShell shell;
  BusyWaiting waiting;
  std::unique_ptr<T_frm_main> window;

  void SetUp() override {
    if (!sandbox.Ready()) GTEST_SKIP() << "systemd sandbox: " << sandbox.Reason();
    ProgramDir = folder.Path().string() + "/";
    window = std::make_unique<T_frm_main>(PlatformBundle{services, shell, waiting},
                                          QString::fromStdString(folder.File("placement.ini")));
  }
};

TEST_F(MainWindowOnSystemdTest, FollowsStopsAndStartsARealPostgres) {
  sandbox.Reset({"kv-postgresql.service"});
  T_frm_main& window = *this->window;
  ServiceName = "kv-postgresql";

  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-postgresql.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-postgresql.service", "active"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.IconIndex() == 2; }, 2200)) << "not green within two ticks";
  EXPECT_EQ(window.SimpleText(), "kv-postgresql - Running");
  EXPECT_EQ(window.Hint(), "kv-postgresql - Running");

  SeenBox stopped;
  AnswerNextBox(&stopped, QMessageBox::Ok);
  RunCommand(window._a_stop);
  EXPECT_FALSE(sandbox.PostgresAccepts());
  EXPECT_EQ(stopped.text, "kv-postgresql - NOT Running");
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.IconIndex() == 3; }, 2200)) << "not red within two ticks";
  EXPECT_EQ(window.SimpleText(), "kv-postgresql - Stopped");

  SeenBox started;
  AnswerNextBox(&started, QMessageBox::Ok);
  RunCommand(window._a_start);
  EXPECT_TRUE(sandbox.PostgresAccepts());
  EXPECT_EQ(started.text, "kv-postgresql - Running");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
}

// Picking a unit in Options makes the next tick watch it.
TEST_F(MainWindowOnSystemdTest, OptionsListsTheUnitsAndThePickIsWatched) {
  sandbox.Reset({"kv-sleeper.service"});
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  T_frm_main& window = *this->window;
  ServiceName = "N/A";

  QStringList listed;
  QTimer::singleShot(0, [&] {
    auto* options = dynamic_cast<T_frm_options*>(QApplication::activeModalWidget());
    ASSERT_NE(options, nullptr);
    for (int i = 0; i < options->_lb_Services->count(); ++i) listed << options->_lb_Services->item(i)->text();
    QListWidgetItem* item = options->_lb_Services->findItems("kv-sleeper", Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    options->_lb_Services->scrollToItem(item);
    QTest::mouseClick(options->_lb_Services->viewport(), Qt::LeftButton, {},
                      options->_lb_Services->visualItemRect(item).center());
    QTest::mouseClick(options->OKBtn, Qt::LeftButton);
  });
  window._a_options->trigger();
  for (const char* unit : {"kv-postgresql", "kv-sleeper", "kv-slow-start", "dbus"})
    EXPECT_TRUE(listed.contains(unit)) << unit;
  EXPECT_FALSE(listed.contains("kv-sleeper.service"));
  EXPECT_EQ(ServiceName, "kv-sleeper");
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.SimpleText() == "kv-sleeper - Running"; }, 2200));
}

// At login systemd is at its busiest, and may not answer for a while. Until
// it first answers for the watched unit, the display keeps its start-up
// look, never the error; its answer shows the state at once.
TEST_F(MainWindowOnSystemdTest, KeepsItsStartUpLookUntilSystemdFirstAnswers) {
  ServiceName = "N/A";
  sandbox.Reset({"kv-sleeper.service"});
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  // A window of its own, whose first tick is a second away.
  window = std::make_unique<T_frm_main>(PlatformBundle{services, shell, waiting},
                                        QString::fromStdString(folder.File("placement.ini")));
  ServiceName = "kv-sleeper";
  struct Stopped {
    int pid;
    explicit Stopped(int systemd) : pid(systemd) { kill(pid, SIGSTOP); }
    ~Stopped() { kill(pid, SIGCONT); }
  };
  {
    // The window's first two ticks come while systemd cannot answer.
    const Stopped systemd(sandbox.SystemdPid());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2500) {
      QTest::qWait(10);
      ASSERT_EQ(window->IconIndex(), 0) << "the look changed before systemd answered";
    }
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->IconIndex() == 2; }, 5000)) << "not green once systemd answered";
  EXPECT_EQ(window->SimpleText(), "kv-sleeper - Running");
}

}  // namespace
