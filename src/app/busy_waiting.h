#pragma once

#include "service/sleeping_waiting.h"

// How start and stop wait in the program: the thread sleeps and handles no
// events meanwhile, and the application shows the wait cursor.
class BusyWaiting : public SleepingWaiting {
 public:
  // The default cursor drops every override, whatever was set before.
  void SetCursor(Cursor cursor) override;
};

// What the program does while a request waits for the person at the
// desktop's password prompt: it handles its windows, the tray and its timer,
// so that it keeps answering, but not the service manager's descriptor,
// whose handling is in the middle of the wait.
void HandleEventsWhileAPersonAnswers();
