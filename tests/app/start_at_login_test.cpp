// The tray menu's "Start at login" switch on the real autostart entry of a
// fresh configuration folder.
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/files/executable_folder.h"
#include "support/message_box_answerer.h"
#include "support/qt_printers.h"
#include "support/scoped_variable.h"
#include "support/window_on_fakes.h"

namespace {

// The order of the members matters: the variable must point to the fresh folder before the window
// is created, and the window must be gone before the variable is restored and the folder removed.
class StartAtLoginTest : public testing::Test {
 protected:
  TempFolder config;
  ScopedVariable variable{"XDG_CONFIG_HOME", config.Path().string()};
  std::string entry = config.File("autostart/kestrivane.desktop");
  WindowOnFakes on;
  QMenu* menu = on.window->_pm_main;
  QAction* item = on.window->findChild<QAction*>("_a_startAtLogin");

  // Opens and closes the tray menu, as a right-click and Escape would.
  void ShowMenu() {
    // popup() returns at once, unlike exec(). Showing the menu is what brings the check mark up to
    // date with the file.
    menu->popup(QPoint(0, 0));
    menu->hide();
  }
};

TEST_F(StartAtLoginTest, ACheckableItemRightAfterOptions) {
  ASSERT_NE(item, nullptr);
  const auto actions = menu->actions();
  const auto at = actions.indexOf(on.window->_a_options);
  // Keeps the index below in range if Options is the last entry.
  ASSERT_LT(at + 1, actions.size());
  EXPECT_EQ(actions[at + 1], item);
  EXPECT_EQ(item->text(), "Start at login");
  EXPECT_TRUE(item->isCheckable());
}

TEST_F(StartAtLoginTest, ChoosingItSwitchesTheEntryAndTheMenuShowsTheTruth) {
  ASSERT_NE(item, nullptr);
  ShowMenu();
  EXPECT_FALSE(item->isChecked());
  // Triggering a checkable action flips its check mark first and then runs the command.
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(std::filesystem::exists(entry));
  EXPECT_NE(ReadFile(entry).find("Exec=\"" + platform::ExecutablePath() + "\"\n"), std::string::npos)
      << ReadFile(entry);

  std::filesystem::remove(entry);
  ShowMenu();
  EXPECT_FALSE(item->isChecked()) << "an entry removed by hand shows as off";
  item->trigger();
  EXPECT_TRUE(std::filesystem::exists(entry)) << "chosen while off, it switches on";

  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(std::filesystem::exists(entry));
  // The Exec line names another program, so it is the entry's presence that counts here, not its
  // command.
  WriteFile(entry, "[Desktop Entry]\nType=Application\nExec=x\n");
  ShowMenu();
  EXPECT_TRUE(item->isChecked()) << "an entry written by hand shows as on";
}

// procfs refuses new folders even to root.
TEST_F(StartAtLoginTest, AFailedWriteIsReportedAndTheItemStaysOff) {
  ASSERT_NE(item, nullptr);
  // Set after the window was created, so the folder has to be looked up when the item is chosen.
  ScopedVariable refusing("XDG_CONFIG_HOME", "/proc");
  SeenBox seen;
  AnswerNextBox(&seen);
  item->trigger();
  EXPECT_EQ(seen.caption, "kestrivane");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.text, "Unable to write to /proc/autostart/kestrivane.desktop.");
  // The trigger had already flipped the mark, so the failed write has to take it back.
  EXPECT_FALSE(item->isChecked());
}

}  // namespace
