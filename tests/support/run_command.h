#pragma once

#include <QAction>
#include <QCoreApplication>

// Triggers a command as a click does and runs it to its end: start and stop
// run from the event queue once the click that triggered them is done.
inline void RunCommand(QAction* action) {
  action->trigger();
  QCoreApplication::sendPostedEvents();
}
