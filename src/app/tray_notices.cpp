#include "app/tray_notices.h"

#include "settings/settings.h"

namespace {
constexpr int kBalloonTimeoutMs = 10000;
}  // namespace

TrayNotices::TrayNotices(QSystemTrayIcon& tray) : tray_(tray) {
  clickedConnection_ = QObject::connect(&tray_, &QSystemTrayIcon::messageClicked, [this] {
    if (shown_ && clicked) clicked();
  });
}

// The start-up balloon is clicked through the same signal, and a person
// clicks it away: that click shows nothing. It comes before any notice.
void TrayNotices::Show(const QString& text) {
  shown_ = true;
  tray_.showMessage(APPLICATION_TITLE, text, QSystemTrayIcon::Warning, kBalloonTimeoutMs);
}
