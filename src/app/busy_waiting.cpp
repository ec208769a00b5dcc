#include "app/busy_waiting.h"

#include <QApplication>
#include <chrono>
#include <thread>

void BusyWaiting::Sleep(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void BusyWaiting::SetCursor(Cursor cursor) {
  if (cursor == Cursor::HourGlass) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void HandleEventsWhileAPersonAnswers() { QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers); }
