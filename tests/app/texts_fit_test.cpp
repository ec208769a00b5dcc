// Every text of every window, box and dialog is fully readable in the font
// the program really gets, at the desktop's scale (this test also runs with
// QT_SCALE_FACTOR=1.5): each text fits its widget, stands inside its window
// and inside the frame it sits on, overlaps no other text, and every text,
// the menus' included, is in one font family.
#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "app/program.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_options.h"
#include "gui/error_report.h"
#include "gui/fit_texts.h"
#include "gui/message_box.h"
#include "support/qt_printers.h"
#include "support/window_on_fakes.h"

namespace {

// The ampersand marks a button's shortcut letter and is not drawn, so "&Yes" has to be measured as
// "Yes". The parameter is a copy because remove() edits the string in place.
QString Plain(QString text) { return text.remove('&'); }

// Where a widget's text is drawn, in its window's coordinates.
QRect TextArea(QWidget& widget) {
  // Widgets may sit in different parents, so their rectangles can be compared only after the
  // corner is mapped to the one window they share.
  const QPoint origin = widget.mapTo(widget.window(), QPoint(0, 0));
  if (auto* label = qobject_cast<QLabel*>(&widget)) {
    // A text of several lines is as wide as its widest line.
    const int width = label->wordWrap() ? label->width()
                                        : label->fontMetrics().size(0, label->text()).width() + 2 * label->margin();
    // The text's own width counts, not the label's: a wide label with a short text then overlaps
    // nothing beside it, and a text too long for its label reaches past it and is noticed. The
    // rectangle starts at the left of the contents, whatever the alignment.
    return QRect(origin + label->contentsRect().topLeft(), QSize(width, label->height()));
  }
  return QRect(origin, widget.size());
}

// Searches children at every depth. A label that shows just a picture has an empty text and is
// left out, and no widget is added twice, since a label is never a button.
std::vector<QWidget*> TextWidgets(QWidget& window) {
  std::vector<QWidget*> widgets;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    // isVisibleTo() asks whether the widget would show once its window does, so deliberately
    // hidden widgets drop out even if the window is not on the screen yet.
    if (!widget->isVisibleTo(&window)) continue;
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) widgets.push_back(widget);
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
      widgets.push_back(widget);
  }
  return widgets;
}

void ExpectTextFits(QWidget& widget) {
  const QString name = widget.objectName() + " \"" + widget.property("text").toString() + "\"";
  if (auto* label = qobject_cast<QLabel*>(&widget)) {
    // A wrapped text is never too wide, since it breaks into more lines; what it can lack is
    // height. So the height it needs at its present width is compared with the height it has.
    if (label->wordWrap())
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name.toStdString() << " needs more lines";
    else
      EXPECT_LE(TextArea(widget).width(), label->contentsRect().width()) << name.toStdString() << " is cut";
  } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
    // The icon takes its width and a gap of 4 from the room for the text, and 6 more pixels are
    // kept for the edges. A 40-pixel text with a 16-pixel icon needs 40 + 20 + 6 = 66 pixels.
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    EXPECT_LE(button->fontMetrics().horizontalAdvance(Plain(button->text())) + icon + 6, button->width())
        << name.toStdString() << " is cut";
  }
}

// The frames drawn under a window's texts: its frames that hold no text.
std::vector<QRect> FramesOf(QWidget& window) {
  std::vector<QRect> frames;
  // QLabel derives from QFrame, so labels have to be sorted out by hand. Each remaining frame is
  // shrunk by 2 pixels a side, which makes a text touching the drawn border count as running over
  // it: a 100 x 50 frame leaves 96 x 46.
  for (QFrame* frame : window.findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
    if (!qobject_cast<QLabel*>(frame) && frame->frameShape() != QFrame::NoFrame)
      frames.push_back(QRect(frame->mapTo(&window, QPoint(0, 0)), frame->size()).adjusted(2, 2, -2, -2));
  return frames;
}

void ExpectReadable(QWidget& window, const char* what) {
  SCOPED_TRACE(what);
  const auto widgets = TextWidgets(window);
  // Without this a window in which no text was found would pass, since the loop below would check
  // nothing.
  ASSERT_FALSE(widgets.empty());
  for (QWidget* widget : widgets) {
    const std::string name = widget->objectName().toStdString();
    ExpectTextFits(*widget);
    const QRect text = TextArea(*widget);
    EXPECT_TRUE(window.rect().contains(text)) << name << " runs out of the window";
    for (const QRect& frame : FramesOf(window)) {
      // A text belongs to the frame in which its top left corner lies. One that starts outside is
      // not held to that frame, though it may still overlap another text.
      if (frame.contains(text.topLeft())) {
        EXPECT_TRUE(frame.contains(text)) << name << " runs over its frame's edge";
      }
    }
    for (QWidget* other : widgets) {
      // A child lies inside its parent by design, so such pairs are no overlap. Other pairs are
      // met twice, once from either side.
      if (other != widget && !other->isAncestorOf(widget) && !widget->isAncestorOf(other)) {
        EXPECT_FALSE(text.intersects(TextArea(*other))) << name << " overlaps " << other->objectName().toStdString();
      }
    }
  }
}

// QFontInfo tells the family the system really supplied, while the widget's font() by itself
// repeats the family that was asked for, which may not be installed.
QString FamilyOf(const QWidget& widget) { return QFontInfo(widget.font()).family(); }

void ExpectOneFamily(QWidget& window, const QString& family, const char* what) {
  EXPECT_EQ(FamilyOf(window), family) << what;
  for (QWidget* widget : TextWidgets(window))
    EXPECT_EQ(FamilyOf(*widget), family) << what << ": " << widget->objectName().toStdString();
}

// Checks the next message box once it shows, then closes it.
void CheckNextBox(std::function<void(QMessageBox&)> check) {
  // A modal box blocks its caller in an event loop of its own, so the check has to come from a
  // timer, which that loop keeps firing. Until a box is active and visible each tick returns and
  // the next one looks again.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, check] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Deleting the timer at once would destroy the lambda that is running; deleteLater() waits
    // until control is back in the event loop.
    timer->deleteLater();
    check(*box);
    box->done(QMessageBox::Ok);
  });
  timer->start(10);
}

class TextsFitTest : public testing::Test {
 protected:
  // Declared before the family, which is read from this window as the fixture is built.
  WindowOnFakes main;
  QString family = FamilyOf(*main.window);

  void ExpectBoxReadable(const std::function<void()>& show, const char* what) {
    bool checked = false;
    // The check is armed before show() is called, because show() returns once the box is closed.
    // That also keeps the captured local flag alive for as long as the check can use it.
    CheckNextBox([&](QMessageBox& box) {
      ExpectReadable(box, what);
      ExpectOneFamily(box, family, what);
      checked = true;
    });
    show();
    EXPECT_TRUE(checked) << what << " showed no box";
  }
};

TEST_F(TextsFitTest, MainWindowAndItsMenus) {
  main.window->show();
  ExpectReadable(*main.window, "main window");
  ExpectOneFamily(*main.window, family, "main window");
  EXPECT_EQ(FamilyOf(*main.window->_pm_main), family) << "tray menu";
  // Menus are neither labels nor buttons, so ExpectOneFamily passes them by and their fonts are
  // compared here. An entry of the bar that opens no menu is skipped.
  for (QAction* menu : main.window->menuBar()->actions()) {
    if (menu->menu()) {
      EXPECT_EQ(FamilyOf(*menu->menu()), family) << menu->text().toStdString();
    }
  }
}

TEST_F(TextsFitTest, OptionsAndAbout) {
  T_frm_options options(main.fake.services);
  options.show();
  ExpectReadable(options, "Options");
  ExpectOneFamily(options, family, "Options");
  T_frm_about about(main.fake.shell);
  about.show();
  ExpectReadable(about, "About");
  ExpectOneFamily(about, family, "About");
}

TEST_F(TextsFitTest, Boxes) {
  ExpectBoxReadable([] { ShowMessage("kv-postgresql-with-a-long-name - NOT Running"); }, "result box");
  ExpectBoxReadable([] { ShowMessageBox("Are you sure ?", "Closing program", BoxIconQuestion | BoxYesNo); },
                    "Exit's question");
  ExpectBoxReadable([] { ShowMessageBox(RefusalText(), "kestrivane Warning", BoxIconError); }, "second start");
  ExpectBoxReadable(
      [] {
        ShowMessageBox(Application::GeneralReportText("Settings file C:\\Program Files\\kestrivane\\kestrivane.ini is read-only"),
                       Application::Title(), BoxIconError);
      },
      "error report");
}

}  // namespace
