#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "platform/exception.h"

// The application object: the title, the main form, the message loop and the
// general error report that every event handler runs under.
namespace Application {

// Before a title is set: the executable's file name without its folder and
// without everything from its first full stop, every letter after the first
// in lower case.
QString Title();
void SetTitle(const QString& title);
QString DefaultTitle(const QString& executablePath);

// Makes the program live until Terminate, whatever windows close.
void Initialize();

// Records `form` as the main form and keeps it until DestroyForms.
void SetMainForm(std::unique_ptr<QWidget> form);
QWidget* MainForm();
void DestroyForms();

// Runs the message loop until Terminate.
void Run();
void Terminate();

// The general error report's text: the message, with a full stop added when
// its last character has a higher code than the full stop.
QString GeneralReportText(const QString& message);
// Shows the general error report: the title as caption, the error icon, OK.
void ShowException(const Exception& error);

// Runs one event handler; an Exception it raises is shown by the general
// error report and the program goes on.
template <typename Handler>
void HandleEvent(Handler&& handler) {
  try {
    handler();
  } catch (const Exception& error) {
    ShowException(error);
  }
}

}  // namespace Application
