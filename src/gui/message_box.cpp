#include "gui/message_box.h"

#include <QApplication>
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

// A box that can open in the middle of the screen rather than over its owner.
class Box : public QMessageBox {
 public:
  Box(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* owner, bool centreOnScreen)
      : QMessageBox(icon, caption, text, QMessageBox::NoButton, owner), centreOnScreen_(centreOnScreen) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (centreOnScreen_) CentreOnScreen(this);
  }

 private:
  bool centreOnScreen_;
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
