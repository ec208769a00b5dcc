/*
 * Checks the main window on a fake platform: its menus and pictures, start-up state, closing, tray
 * icon, stored placement and the exit question. The fixture gives each test a temporary folder and
 * points the global ProgramDir at it, so settings and placement files stay inside that folder. A
 * test either owns its window directly or hands it to Application as the main form, which TearDown
 * destroys. A message box holds up the code that opens it, so a test calls AnswerNextBox before
 * the step that brings the box up and looks at the SeenBox afterwards.
 */
#include "app/frm_main.h"

#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/application.h"
#include "platform/files/executable_folder.h"
#include "service/service_state.h"
#include "settings/settings.h"
#include "support/fake_platform.h"
#include "support/destruction_report.h"
#include "support/message_box_answerer.h"
#include "support/new_file_text.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// Puts the window's inside, the part below its frame, at `corner`.
void PlaceInside(QWidget& window, QPoint corner) { window.setGeometry(QRect(corner, window.size())); }

class MainWindowTest : public testing::Test {
 protected:
  FakePlatform fake;
  TempFolder folder;
  // Built from `folder`, so it has to be declared after it: members are initialised in the order
  // of declaration.
  QString placementFile = QString::fromStdString(folder.File("config/window-placement.ini"));

  // Has to happen before a window is made, because creating one loads kestrivane.ini from this
  // folder.
  void SetUp() override { ProgramDir = folder.Path().string() + "/"; }
  void TearDown() override {
    // The main form goes first, while the fake platform and the folder it was given still exist:
    // its destruction may still write a placement.
    Application::DestroyForms();
    ProgramDir = platform::ExecutableFolder();
  }

  // Creates the window as the program body does, as the main form.
  T_frm_main* CreateMainForm() {
    // Application owns the form. The pointer returned below is only borrowed and ends with
    // DestroyForms in TearDown.
    Application::SetMainForm(std::make_unique<T_frm_main>(fake.Bundle(), placementFile));
    return static_cast<T_frm_main*>(Application::MainForm());
  }

  std::string Placement() const { return ReadFile(placementFile.toStdString()); }
};

// A menu's or toolbar's entries by caption, "-" for a separator.
QStringList Entries(const QWidget* holder) {
  QStringList entries;
  for (const QAction* a : holder->actions()) entries << (a->isSeparator() ? "-" : a->text());
  return entries;
}

TEST_F(MainWindowTest, MenusAndToolbarHoldTheCommandsInOrder) {
  T_frm_main window(fake.Bundle(), placementFile);
  EXPECT_EQ(Entries(window._mm_main), (QStringList{"File", "Tools", "Help"}));
  EXPECT_EQ(Entries(window.File1), (QStringList{"Start", "Stop", "-", "Info", "-", "Exit"}));
  EXPECT_EQ(Entries(window.ools1), (QStringList{"Admin", "Log", "-", "Options"}));
  EXPECT_EQ(Entries(window.Help1), (QStringList{"About"}));
  // The tray menu repeats the eight commands of the window's menus and adds "Start at login",
  // which none of the three menus above has.
  EXPECT_EQ(Entries(window._pm_main),
            (QStringList{"Start", "Stop", "-", "Admin", "Log", "-", "Info", "Options", "Start at login", "-", "About",
                         "Exit"}));
  EXPECT_EQ(Entries(window._tb_main), (QStringList{"Start", "Stop", "-", "Admin", "-", "Options"}));
  EXPECT_EQ(window._ti_main->contextMenu(), window._pm_main);
}

TEST_F(MainWindowTest, EachActionShowsItsCaptionAndPicture) {
  struct Expected {
    const char* name;
    const char* caption;
    int picture;
  };
  // In the order of _al_main, since the loop compares by index. "Start at login" is not in that
  // list, so it has no row here.
  const Expected expected[] = {{"_a_exit", "Exit", 63},   {"_a_info", "Info", 90},      {"_a_start", "Start", 42},
                               {"_a_stop", "Stop", 41},   {"_a_about", "About", 0},     {"_a_options", "Options", 71},
                               {"_a_admin", "Admin", 8},  {"_a_log", "Log", 91}};
  T_frm_main window(fake.Bundle(), placementFile);
  // Fatal on a mismatch, because the loop below indexes _al_main by the length of the table.
  ASSERT_EQ(window._al_main.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const QAction* action = window._al_main[i];
    EXPECT_EQ(action->objectName(), expected[i].name);
    EXPECT_EQ(action->text(), expected[i].caption);
    // Checked before the keys are compared: two empty icons also have equal keys, so equality
    // alone would not prove that there is a picture.
    EXPECT_TRUE(window._il_Toolbar.HasPicture(expected[i].picture)) << expected[i].name;
    EXPECT_EQ(action->icon().cacheKey(), window._il_Toolbar.Picture(expected[i].picture).cacheKey())
        << expected[i].name;
    EXPECT_FALSE(action->icon().pixmap(22, 20).isNull()) << expected[i].name;
    EXPECT_TRUE(action->shortcut().isEmpty()) << expected[i].name;
  }
}

// The pictures are bitmaps rendered at build time, at each size they are
// shown at and twice that, so that none is scaled on screen.
TEST_F(MainWindowTest, PicturesComeInTheSizesTheyAreShownAt) {
  T_frm_main window(fake.Bundle(), placementFile);
  for (int state = 0; state < 4; ++state) {
    const auto sizes = window._il_States.Picture(state).availableSizes();
    // Three sizes and the double of the largest, 2 x 32 = 64. Further sizes in the icon do no
    // harm, as only the presence of these is checked.
    for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(64, 64)})
      EXPECT_TRUE(sizes.contains(size)) << "state picture " << state << " at " << size.width();
  }
  for (const int index : {0, 8, 41, 42, 63, 71, 90, 91}) {
    const auto sizes = window._il_Toolbar.Picture(index).availableSizes();
    for (const QSize size : {QSize(16, 15), QSize(22, 20), QSize(44, 40)})
      EXPECT_TRUE(sizes.contains(size)) << "toolbar picture " << index << " at " << size.width();
  }
}

TEST_F(MainWindowTest, ToolbarButtonsShowPictureLeftOfCaption) {
  T_frm_main window(fake.Bundle(), placementFile);
  EXPECT_EQ(window._tb_main->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_EQ(window._tb_main->iconSize(), QSize(22, 20));
  const char* names[] = {"ToolButton1", "ToolButton2", "ToolButton5", "ToolButton6"};
  // The window is never shown here, so the 70 by 26 has to be set at creation and cannot come from
  // a layout pass on screen.
  for (const char* name : names) {
    const auto* button = window._tb_main->findChild<QToolButton*>(name);
    ASSERT_TRUE(button) << name;
    EXPECT_EQ(button->size(), QSize(70, 26)) << name;
  }
}

TEST_F(MainWindowTest, StartsHiddenWithTheBlueTrayIconAndStartUpTexts) {
  T_frm_main window(fake.Bundle(), placementFile);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window.windowTitle(), "kestrivane");
  EXPECT_EQ(window.width(), 311);
  // Equal minimum and maximum sizes mean that the user cannot resize the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_TRUE(window._ti_main->isVisible());
  EXPECT_EQ(window._ti_main->toolTip(), "Manage PostgreSQL database status");
  EXPECT_EQ(window.IconIndex(), 0);
  EXPECT_EQ(window._ti_main->icon().cacheKey(), window._il_States.Picture(0).cacheKey());
  EXPECT_EQ(window.SimpleText(), "2010");
  // The timer runs from creation on. A test that lets the event loop run for a second or more
  // therefore gets real ticks.
  EXPECT_TRUE(window._tmr_main->isActive());
  EXPECT_EQ(window._tmr_main->interval(), 1000);
  for (int picture = 0; picture < 4; ++picture)
    EXPECT_FALSE(window._il_States.Picture(picture).pixmap(32, 32).isNull()) << picture;
}

TEST_F(MainWindowTest, StatusTipsDoNotWipeTheStatusText) {
  T_frm_main window(fake.Bundle(), placementFile);
  // Needed for the last check: a child counts as visible only while its window is shown.
  window.show();
  // Qt sends an empty tip when the mouse leaves an entry. By default a main window passes tips to
  // its status bar as temporary messages, which hide the ordinary widgets there.
  QStatusTipEvent tip("");
  QApplication::sendEvent(&window, &tip);
  QStatusTipEvent other("hovered entry");
  QApplication::sendEvent(&window, &other);
  EXPECT_EQ(window.SimpleText(), "2010");
  EXPECT_TRUE(window._sb_mainText->isVisible());
}

TEST_F(MainWindowTest, CreationLoadsTheSettings) {
  // Written before the window exists, since it is the constructor that is to read it.
  WriteFile(folder.File("kestrivane.ini"), "[service]\nname=postgresql\n[admin]\npath=/usr/bin/tool\n");
  T_frm_main window(fake.Bundle(), placementFile);
  EXPECT_EQ(ServiceName, "postgresql");
  EXPECT_EQ(AdminPath, "/usr/bin/tool");
}

TEST_F(MainWindowTest, CloseBoxOnlyHides) {
  T_frm_main* window = CreateMainForm();
  window->show();
  // close() returns false when the window refuses the close event, yet the window has to be hidden
  // and still be the main form.
  EXPECT_FALSE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Application::MainForm(), window);
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST_F(MainWindowTest, DoubleClickOnTheTrayIconTogglesTheWindow) {
  T_frm_main* window = CreateMainForm();
  // Emits the icon's signal by hand, so the test needs neither a real tray nor a mouse.
  emit window->_ti_main->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(window->isVisible());
  emit window->_ti_main->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(window->isVisible()) << "a single click does nothing";
  emit window->_ti_main->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, PlacementIsWrittenOnCloseAndRestoredOnShow) {
  {
    T_frm_main window(fake.Bundle(), placementFile);
    window.show();
    // The file holds the corner of the inside, without the frame, which is why the test places and
    // compares geometry() and not pos().
    PlaceInside(window, {150, 120});
    window.close();
    EXPECT_EQ(Placement(), NewFileText("[T_frm_main]\nLeft=150\nTop=120\n"));
  }
  T_frm_main window(fake.Bundle(), placementFile);
  window.show();
  EXPECT_EQ(window.geometry().topLeft(), QPoint(150, 120));
  PlaceInside(window, {10, 20});
  // hide() does not write, so the file still says 150, 120 and the next show() drops the move to
  // 10, 20.
  window.hide();
  window.show();
  EXPECT_EQ(window.geometry().topLeft(), QPoint(150, 120)) << "each show restores the stored position";
}

// A position off every screen brings the window, frame and all, fully onto
// the nearest one.
TEST_F(MainWindowTest, APlacementOffEveryScreenIsBroughtBack) {
  // Two opposite corners, far below on the left and far above on the right, so that each edge of
  // the screen is tried once.
  for (const char* stored : {"Left=-5000\nTop=99999\n", "Left=99999\nTop=-5000\n"}) {
    WriteFile(placementFile.toStdString(), std::string("[T_frm_main]\n") + stored);
    T_frm_main window(fake.Bundle(), placementFile);
    window.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // frameGeometry() includes the title bar and borders, so it is not enough that the inside
    // fits.
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << stored;
  }
}

TEST_F(MainWindowTest, NothingIsWrittenBeforeTheFirstShow) {
  { T_frm_main window(fake.Bundle(), placementFile); }
  EXPECT_FALSE(std::filesystem::exists(placementFile.toStdString()));
}

TEST_F(MainWindowTest, PlacementIsWrittenAtDestructionOnlyIfDue) {
  {
    // Showing makes a write due and hiding leaves it due, so the destructor stores 40, 50.
    T_frm_main window(fake.Bundle(), placementFile);
    window.show();
    PlaceInside(window, {40, 50});
    window.hide();
    EXPECT_FALSE(std::filesystem::exists(placementFile.toStdString())) << "hiding does not write";
  }
  EXPECT_EQ(Placement(), NewFileText("[T_frm_main]\nLeft=40\nTop=50\n"));

  {
    T_frm_main window(fake.Bundle(), placementFile);
    window.show();
    PlaceInside(window, {60, 70});
    // Closing writes 60, 70 and settles what was due. The later move to 80, 90 happens without
    // another show, so the destructor must leave the file alone.
    window.close();
    PlaceInside(window, {80, 90});
  }
  EXPECT_EQ(Placement(), NewFileText("[T_frm_main]\nLeft=60\nTop=70\n")) << "written on close, so not again at the end";
}

// A failed write names the file, so it is spelt as the user's system spells
// paths.
TEST(WindowPlacementTest, TheDefaultFileIsSpeltThePlatformsWay) {
  const QString file = WindowPlacement::DefaultFile();
  EXPECT_TRUE(file.endsWith(QDir::toNativeSeparators("/kestrivane/window-placement.ini"))) << file.toStdString();
  // Converting again changes nothing only if no foreign separator is left, so this covers the
  // whole path and not just its end.
  EXPECT_EQ(file, QDir::toNativeSeparators(file));
}

TEST_F(MainWindowTest, PlacementWriteFailureGoesToTheGeneralReport) {
  // With a plain file named "config", the folder for config/window-placement.ini cannot be made
  // and the write fails.
  WriteFile(folder.File("config"), "a file where the folder should be");
  T_frm_main window(fake.Bundle(), placementFile);
  window.show();
  SeenBox seen;
  AnswerNextBox(&seen);
  window.close();
  EXPECT_FALSE(window.isVisible()) << "the window is hidden all the same";
  EXPECT_EQ(seen.caption, "kestrivane");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.text, "Unable to write to " + placementFile + ".");
}

// The report of a failed write while the window is destroyed runs a loop of
// its own, which must deliver no tick to the window whose later parts are
// gone by then.
TEST_F(MainWindowTest, NoTickRunsWhileThePlacementReportOfTheDestructionIsShown) {
  WriteFile(folder.File("config"), "a file where the folder should be");
  fake.services.AddService("pg", {SERVICE_RUNNING});
  auto window = std::make_unique<T_frm_main>(fake.Bundle(), placementFile);
  // Set after the construction, which loads the settings and could replace the name.
  ServiceName = "pg";
  window->show();  // so that the placement is due at the destruction
  // Not an assertion: a window left to its destructor would wait for the
  // report to be answered.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->IconIndex() == 2; }, 5000)) << "the timer did not tick";
  // Each tick of the status monitor opens the service three times, so a count of 0 means that not
  // a single tick ran.
  const auto reads = [&] { return fake.services.CountOf("OpenService"); };
  EXPECT_EQ(ReadsBehindTheDestructionReport(window, reads), 0) << "the status monitor read on behind the report";
}

TEST_F(MainWindowTest, ExitAsksAndEndsTheLoopOnlyOnYes) {
  T_frm_main* window = CreateMainForm();
  SeenBox seen;
  // Runs once exec() below has started, because the exit command can only end a loop that is
  // running.
  QTimer::singleShot(0, [&] {
    AnswerNextBox(&seen, QMessageBox::No);
    window->_a_exit->trigger();
    // The code 7 can come only from here. Had No ended the program, exec() would have returned
    // before these 100 ms were over, and with another code.
    QTimer::singleShot(100, [] { QCoreApplication::exit(7); });  // still running after No
  });
  EXPECT_EQ(QApplication::exec(), 7);
  EXPECT_EQ(seen.caption, "Closing program");
  EXPECT_EQ(seen.text, "Are you sure ?");
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, (QList{QMessageBox::Yes, QMessageBox::No}));
  EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);

  SeenBox yes;
  QTimer::singleShot(0, [&] {
    AnswerNextBox(&yes);  // Return takes the default, Yes
    // The last entry of the tray menu is Exit, so this round tests the other way to the same
    // question.
    window->_pm_main->actions().last()->trigger();
  });
  // Ends the loop with 9 if Yes does not, so that the test fails instead of hanging. As a local
  // object the timer dies with the test and cannot fire into a later one.
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(9); });
  giveUp.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(yes.caption, "Closing program");
}

}  // namespace
