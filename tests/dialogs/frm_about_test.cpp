/*
 * Opens the About box over a recording shell and checks what it shows, where it opens and how it
 * reacts to keys and clicks. The shell notes each address it is told to open, so no browser starts
 * and the tests can read the list.
 */
#include "dialogs/frm_about.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "support/fake_platform.h"

namespace {

class AboutTest : public testing::Test {
 protected:
  // Comes before the dialog, which is constructed with it.
  RecordingShell shell;
  T_frm_about dialog{shell};
  void SetUp() override { dialog.show(); }
};

TEST_F(AboutTest, ShowsTheProgramAndItsMaker) {
  EXPECT_EQ(dialog.windowTitle(), "About");
  // Drawn for 298 x 213; a font wider than the one it was drawn for widens it.
  EXPECT_GE(dialog.width(), 298);
  EXPECT_GE(dialog.height(), 213);
  // Equal limits mean that the box cannot be resized, at whatever size the font gave it.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.ProductName->text(), "kestrivane");
  EXPECT_EQ(dialog.Version->text(), "2010");
  EXPECT_EQ(dialog.Comments->text(), "Manage PostgreSQL database status");
  EXPECT_TRUE(dialog.Copyright->text().startsWith("Copyright"));
  EXPECT_FALSE(dialog.ProgramIcon->pixmap().isNull());
  EXPECT_TRUE(dialog._lbl_Internet->text().startsWith("https://"));
  EXPECT_TRUE(dialog._lbl_Internet->font().bold());
  EXPECT_FALSE(dialog._lbl_Internet->font().underline());
  EXPECT_EQ(dialog._lbl_Internet->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(dialog.OKButton->isDefault());
}

TEST_F(AboutTest, OpensCentredOnTheScreen) {
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // A box and a screen of odd and even sizes cannot share an exact centre, so one pixel of
  // rounding is allowed.
  EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 1);
}

TEST_F(AboutTest, EnterClosesAndEscapeDoesNot) {
  // A plain QDialog closes on Escape, so this box has to hold the key back itself.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AboutTest, ClickingTheAddressOpensTheLabelsTextAndTheBoxStays) {
  // An address other than the built-in one shows that the click reads the label's text at that
  // moment and not a constant.
  dialog._lbl_Internet->setText("https://other.example.net/path");
  QTest::mouseClick(dialog._lbl_Internet, Qt::LeftButton);
  EXPECT_EQ(shell.opened, std::vector<std::string>{"https://other.example.net/path"});
  EXPECT_TRUE(dialog.isVisible());
  QTest::mouseClick(dialog.ProductName, Qt::LeftButton);
  EXPECT_EQ(shell.opened.size(), 1u) << "only the address opens";
}

}  // namespace
