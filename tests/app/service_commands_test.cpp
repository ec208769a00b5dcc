/*
 * Runs the Start, Stop, Info and Admin commands of the main window against a fake service manager
 * and a fake shell. The first three are driven by tables: each case scripts the states that
 * successive reads return, may have one call refused, and names the ending of the message box
 * text. A command reads the state, makes its request if one is needed, reads on for a limited
 * number of times and reports the last state. Admin only passes its path to the shell.
 */
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "support/case_name.h"
#include "support/message_box_answerer.h"
#include "support/run_command.h"
#include "support/window_on_fakes.h"

namespace {

namespace scm = platform::scm;
using Call = FakeServiceManager::Call;
using States = std::vector<std::uint32_t>;
// Stands in a script for a read that fails, as opposed to one that returns a state.
constexpr std::uint32_t kFails = FakeServiceManager::kQueryFails;

enum class Command { Start, Stop, Info };

struct CommandCase {
  const char* what;
  Command command;
  // One state for each read; the last one repeats, so {1, 2} means stopped once and start pending
  // from then on.
  States reads;
  const char* refused;  // "", or the call refused for the request
  const char* suffix;
  // GoogleTest finds this friend by the argument's type and prints the case's words instead of its
  // bytes.
  friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.what; }
};

class ServiceCommandTest : public testing::TestWithParam<CommandCase>, protected WindowOnFakes {
 protected:
  QAction* ActionOf(Command command) const {
    return command == Command::Start ? window->_a_start : command == Command::Stop ? window->_a_stop : window->_a_info;
  }
};

TEST_P(ServiceCommandTest, ReportsTheStateInABox) {
  const auto& c = GetParam();
  ServiceName = "pg";
  fake.services.AddService("pg", c.reads);
  // Only the request meets the refusal, not the reading of the state. That is why a refused start
  // ends in "NOT Running" and not in "Error".
  fake.services.RefuseForTheRequest(c.refused);
  const int updatesBefore = window->DisplayUpdates();

  SeenBox seen;
  // Has to come before the command, which does not get past its box until someone answers.
  AnswerNextBox(&seen, QMessageBox::Ok);
  RunCommand(ActionOf(c.command));

  EXPECT_EQ(seen.caption, "kestrivane");
  EXPECT_EQ(seen.text, QString("pg") + c.suffix);
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, QList{QMessageBox::Ok});
  EXPECT_EQ(window->DisplayUpdates(), updatesBefore) << "the commands leave the display to the monitor";
  // Holds on the refused and unreadable paths too: whatever was opened before the failure has to
  // be closed.
  EXPECT_EQ(fake.services.OpenHandles(), 0u);
  EXPECT_EQ(fake.waiting.cursor, Waiting::Cursor::Default);
}

constexpr auto kStart = Command::Start;
constexpr auto kStop = Command::Stop;
constexpr auto kInfo = Command::Info;
constexpr char kRunning[] = " - Running";
constexpr char kNotRunning[] = " - NOT Running";
constexpr char kError[] = " - Error";

// In {1, 2, 4} the first read finds the service stopped, the start is requested, and the following
// reads give 2 and then 4, hence "Running". With {1, 2} it stays at 2 until the reads run out.
INSTANTIATE_TEST_SUITE_P(
    Start, ServiceCommandTest,
    testing::Values(CommandCase{"already running", kStart, {4}, "", kRunning},
                    CommandCase{"running by a read", kStart, {1, 2, 4}, "", kRunning},
                    CommandCase{"not yet running at the tenth read", kStart, {1, 2}, "", kNotRunning},
                    CommandCase{"manager cannot be opened", kStart, {1}, "OpenManager", kNotRunning},
                    CommandCase{"service cannot be opened", kStart, {1}, "OpenService", kNotRunning},
                    CommandCase{"start refused", kStart, {1}, "Start", kNotRunning},
                    CommandCase{"pending", kStart, {2}, "", kNotRunning},
                    CommandCase{"paused", kStart, {7}, "", kNotRunning},
                    CommandCase{"unreadable", kStart, {kFails}, "", kError}),
    CaseName());

// The long script sets the limit: 4 before the request, then nine times 3, then 4 as the tenth
// read after it. Reading once less would end on 3 and report "NOT Running". A refused stop gets no
// message of its own; the box just shows that the service still runs.
INSTANTIATE_TEST_SUITE_P(
    Stop, ServiceCommandTest,
    testing::Values(CommandCase{"already stopped", kStop, {1}, "", kNotRunning},
                    CommandCase{"stopped by a read", kStop, {4, 3, 1}, "", kNotRunning},
                    CommandCase{"still stopping at the tenth read", kStop, {4, 3}, "", kNotRunning},
                    CommandCase{"running again at the tenth read", kStop, {4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4}, "",
                                kRunning},
                    CommandCase{"no right to stop", kStop, {4}, "OpenManager", kRunning},
                    CommandCase{"service cannot be opened", kStop, {4}, "OpenService", kRunning},
                    CommandCase{"control refused", kStop, {4}, "Control", kRunning},
                    CommandCase{"pending", kStop, {3}, "", kNotRunning},
                    CommandCase{"unreadable", kStop, {kFails}, "", kError}),
    CaseName());

// Covers all seven states and a failed read: only 4 counts as running.
INSTANTIATE_TEST_SUITE_P(
    Info, ServiceCommandTest,
    testing::Values(CommandCase{"running", kInfo, {4}, "", kRunning},
                    CommandCase{"stopped", kInfo, {1}, "", kNotRunning},
                    CommandCase{"start pending", kInfo, {2}, "", kNotRunning},
                    CommandCase{"stop pending", kInfo, {3}, "", kNotRunning},
                    CommandCase{"continue pending", kInfo, {5}, "", kNotRunning},
                    CommandCase{"pause pending", kInfo, {6}, "", kNotRunning},
                    CommandCase{"paused", kInfo, {7}, "", kNotRunning},
                    CommandCase{"unreadable", kInfo, {kFails}, "", kError}),
    CaseName());

// Takes over the fixture for plain TEST_F tests. They have no parameter, so they must not call
// GetParam().
class CommandsTest : public ServiceCommandTest {};

// "N/A" is no service's name: its state cannot be read.
TEST_F(CommandsTest, NotSetNameReportsAnError) {
  ServiceName = "N/A";
  for (QAction* action : {window->_a_start, window->_a_stop, window->_a_info}) {
    SeenBox seen;
    AnswerNextBox(&seen);  // Return, as a person closes it
    RunCommand(action);
    EXPECT_EQ(seen.text, "N/A - Error") << action->text().toStdString();
  }
}

TEST_F(CommandsTest, AdminHandsThePathToTheShellAndShowsNothing) {
  const std::string executable = folder.File("tool");
  WriteFile(executable, "#!/bin/sh\n");
  const std::string plain = folder.File("notes.txt");
  WriteFile(plain, "notes");
  const std::string paths[] = {executable, plain, "N/A", folder.File("missing")};
  SeenBox seen[std::size(paths)];  // outlives the watchers' reads
  for (std::size_t i = 0; i < std::size(paths); ++i) {
    // Cleared on each round, so that the check below also catches a path that is opened twice.
    fake.shell.opened.clear();
    AdminPath = paths[i];
    AnswerNextBox(&seen[i]);  // a box would be answered and read, not waited for
    window->_a_admin->trigger();
    // Gives a box that opens late the time to appear before the check that there was none.
    QTest::qWait(100);
    // The path goes out unchanged and unchecked, even "N/A" and a file that does not exist.
    EXPECT_EQ(fake.shell.opened, std::vector<std::string>{paths[i]});
    EXPECT_TRUE(seen[i].caption.isNull()) << "Admin showed a box for " << paths[i] << ": "
                                          << seen[i].text.toStdString();
  }
}

}  // namespace
