#include "app/tray_notices.h"

#include "settings/settings.h"

namespace {
constexpr int kBalloonTimeoutMs = 10000;
}  // namespace

TrayNotices::TrayNotices(QSystemTrayIcon& tray) : tray_(tray) {
  clickedConnection_ = QObject::connect(&tray_, &QSystemTrayIcon::messageClicked, [this] {
    if (clicked) clicked();
  });
}

// The start-up balloon is clicked through the same signal: a click on it
// shows the window too, which does no harm.
void TrayNotices::Show(const QString& text) {
  tray_.showMessage(APPLICATION_TITLE, text, QSystemTrayIcon::Warning, kBalloonTimeoutMs);
}
