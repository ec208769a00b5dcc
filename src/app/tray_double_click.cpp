/*
 * Two routes end in DoubleClicked: the icon's activated signal, and an application-wide event
 * filter for what that signal leaves out. A timer shared by both pairs middle clicks that arrive
 * one by one.
 */
#include "app/tray_double_click.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

TrayDoubleClick::TrayDoubleClick(QSystemTrayIcon& icon, std::function<void()> onDoubleClick)
    : QObject(&icon), onDoubleClick_(std::move(onDoubleClick)) {
  connect(&icon, &QSystemTrayIcon::activated, this, &TrayDoubleClick::Activated);
  // The icon's X11 window is Qt's own and comes and goes with the tray host.
  qApp->installEventFilter(this);
}

void TrayDoubleClick::Activated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::DoubleClick) return DoubleClicked();
  if (reason != QSystemTrayIcon::MiddleClick) return;
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  // With an interval of 400 ms, a click 250 ms after the first completes a pair, while one after
  // 600 ms restarts the timer as a new first click.
  if (sinceMiddleClick_.isValid() && sinceMiddleClick_.elapsed() < interval) return DoubleClicked();
  sinceMiddleClick_.start();
}

bool TrayDoubleClick::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched->inherits("QSystemTrayIconSys") &&
      static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
    DoubleClicked();
  // The event is only observed, so the icon's window still receives it.
  return false;
}

void TrayDoubleClick::DoubleClicked() {
  sinceMiddleClick_.invalidate();  // a third click starts a new pair
  onDoubleClick_();
}
