#include "gui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>

#include "gui/application_title.h"
#include "gui/modal_window.h"
#include "gui/screen_centre.h"

namespace {

constexpr unsigned kButtonsMask = 0xF;
constexpr unsigned kIconMask = 0xF0;

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & kIconMask) {
    case BoxIconError: return QMessageBox::Critical;
    case BoxIconQuestion: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

struct Button {
  QMessageBox::StandardButton button;
  BoxAnswer answer;
};

QList<Button> ButtonsOf(unsigned flags) {
  switch (flags & kButtonsMask) {
    case BoxAbortRetryIgnore:
      return {{QMessageBox::Abort, AnswerAbort}, {QMessageBox::Retry, AnswerRetry},
              {QMessageBox::Ignore, AnswerIgnore}};
    case BoxYesNo: return {{QMessageBox::Yes, AnswerYes}, {QMessageBox::No, AnswerNo}};
    default: return {{QMessageBox::Ok, AnswerOk}};
  }
}

// Room for the caption in the window manager's title bar, whose font is
// mostly bold and larger than the box's, beside the window's icon and buttons.
int CaptionRoom(const QWidget& box) {
  QFont title = box.font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.5);
  return QFontMetrics(title).horizontalAdvance(box.windowTitle()) + 8 * box.fontMetrics().height();
}

// What Ctrl+C copies of a box, laid out as a Windows message box copies
// itself: caption, text and buttons between rules.
QString CopiedText(const QMessageBox& box) {
  const QString rule = QString(27, '-') + '\n';
  QStringList buttons;
  for (const QAbstractButton* button : box.buttons()) buttons << button->text().remove('&');
  return rule + box.windowTitle() + '\n' + rule + box.text() + '\n' + rule + buttons.join("   ") + '\n' + rule;
}

// A box wide enough for its caption, that can open in the middle of the
// screen rather than over its owner, whose text Ctrl+C copies, and whose
// window role tells it from the program's other windows.
class Box : public QMessageBox {
 public:
  Box(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* owner, bool centreOnScreen)
      : QMessageBox(icon, caption, text, QMessageBox::NoButton, owner), centreOnScreen_(centreOnScreen) {
    setWindowRole("box");
  }

 protected:
  void showEvent(QShowEvent* event) override {
    if (auto* grid = qobject_cast<QGridLayout*>(layout()); grid && !captionRoom_) {
      // The box sizes itself to its layout whenever the layout changes.
      captionRoom_ = new QSpacerItem(CaptionRoom(*this), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
      grid->addItem(captionRoom_, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QMessageBox::showEvent(event);
    if (centreOnScreen_) CentreOnScreen(this);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (!event->matches(QKeySequence::Copy)) return QMessageBox::keyPressEvent(event);
    QApplication::clipboard()->setText(CopiedText(*this));
  }

 private:
  bool centreOnScreen_;
  QSpacerItem* captionRoom_ = nullptr;
};

int ShowBox(const QString& text, const QString& caption, unsigned flags, QWidget* owner, bool centreOnScreen) {
  Box box(IconOf(flags), caption, QString(text).replace('\r', '\n'), owner, centreOnScreen);
  box.setTextFormat(Qt::PlainText);
  const auto buttons = ButtonsOf(flags);
  for (const auto& b : buttons) box.addButton(b.button);
  box.setDefaultButton(buttons.front().button);
  const auto pressed = static_cast<QMessageBox::StandardButton>(Application::ExecModal(box));
  for (const auto& b : buttons)
    if (b.button == pressed) return b.answer;
  return buttons.back().answer;  // closed without a button: the box's last choice
}

}  // namespace

int ShowMessageBox(const QString& text, const QString& caption, unsigned flags) {
  QWidget* active = QApplication::activeWindow();
  return ShowBox(text, caption, flags, active, active == nullptr);
}

void ShowMessage(const QString& text) { ShowBox(text, Application::Title(), BoxOk, nullptr, true); }
