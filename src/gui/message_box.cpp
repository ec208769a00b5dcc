#include "gui/message_box.h"

#include "gui/application_title.h"

#include <QApplication>
#include <QMessageBox>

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

int ShowBox(const QString& text, const QString& caption, unsigned flags, QWidget* owner) {
  QMessageBox box(IconOf(flags), caption, QString(text).replace('\r', '\n'), QMessageBox::NoButton, owner);
  box.setTextFormat(Qt::PlainText);
  const auto buttons = ButtonsOf(flags);
  for (const auto& b : buttons) box.addButton(b.button);
  box.setDefaultButton(buttons.front().button);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const auto& b : buttons)
    if (b.button == pressed) return b.answer;
  return buttons.back().answer;  // closed without a button: the box's last choice
}

}  // namespace

int ShowMessageBox(const QString& text, const QString& caption, unsigned flags) {
  return ShowBox(text, caption, flags, QApplication::activeWindow());
}

void ShowMessage(const QString& text) { ShowBox(text, Application::Title(), BoxOk, nullptr); }
