#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QSystemTrayIcon;

// Where the main window tells the person what happened to the watched
// service by itself: the desktop's notifications, or the tray's balloon.
class Notices {
 public:
  virtual ~Notices() = default;
  // Shows `text` under the program's title.
  virtual void Show(const QString& text) = 0;
  // The clock that spaces the notices; tests drive their own.
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }
  // Runs when the person clicks a notice.
  std::function<void()> clicked;
};

// The system's own: on Linux the desktop's notification service where one
// runs on the session bus, else the balloon of `tray`; on Windows the
// shell's balloon.
std::unique_ptr<Notices> MakeDesktopNotices(QSystemTrayIcon& tray);
