#pragma once

#include <QString>

#include "platform/exception.h"

// The general error report that every event handler, of the main window and
// of the dialogs alike, runs under.
namespace Application {

// The report's text: the message, with a full stop added when its last
// character has a higher code than the full stop.
QString GeneralReportText(const QString& message);
// Shows the report: the title as caption, the error icon, OK.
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
