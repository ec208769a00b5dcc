#pragma once

#include <QString>

// The program's message boxes: modal boxes with a text, a caption, an icon
// and a fixed set of buttons, chosen by flags with the values Windows gives
// them. Single carriage returns in the text break lines.

enum BoxFlag : unsigned {
  BoxOk = 0x0,
  BoxAbortRetryIgnore = 0x2,
  BoxYesNo = 0x4,
  BoxIconError = 0x10,
  BoxIconQuestion = 0x20,
};

enum BoxAnswer : int {
  AnswerOk = 1,
  AnswerAbort = 3,
  AnswerRetry = 4,
  AnswerIgnore = 5,
  AnswerYes = 6,
  AnswerNo = 7,
};

// Shows the box modally over the program's active window (centred on the
// screen when there is none) and returns the button pressed. The first button
// is the default one. Boxes are shown as modal_window.h says.
int ShowMessageBox(const QString& text, const QString& caption, unsigned flags);

// A box with the text and OK, no icon, captioned with the application's
// title and centred on the screen.
void ShowMessage(const QString& text);
