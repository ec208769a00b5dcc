/*
 * Shows a wait through Qt's stack of override cursors, which the default cursor empties in a loop,
 * one entry per restore.
 */
#include "app/busy_waiting.h"

#include <QApplication>

void BusyWaiting::SetCursor(Cursor cursor) {
  if (cursor == Cursor::HourGlass) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void HandleEventsWhileAPersonAnswers() { QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers); }
