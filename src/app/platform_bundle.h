#pragma once

#include "app/notices.h"
#include "platform/service_manager.h"
#include "platform/desktop/shell_opener.h"
#include "service/start_stop.h"

// What the main window needs of the system, handed in by the program body:
// the real backends in the program, fakes in tests.
struct PlatformBundle {
  platform::ServiceManager& services;
  platform::ShellOpener& shell;
  Waiting& waiting;
  // Where the window tells what the service did by itself; none: the
  // desktop's own notifications.
  Notices* notices = nullptr;
};
