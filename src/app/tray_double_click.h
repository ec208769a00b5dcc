#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

// Hands on a double-click on the tray icon with the left or the middle
// button. Qt reports the left button's double-click itself. Of the middle
// button it reports each click on Windows, and on X11 only the first, the
// second reaching the icon's own window as a double-click event. The right
// button's first click opens the tray menu, which takes the second click.
class TrayDoubleClick : public QObject {
 public:
  TrayDoubleClick(QSystemTrayIcon& icon, std::function<void()> onDoubleClick);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Activated(QSystemTrayIcon::ActivationReason reason);
  void DoubleClicked();

  std::function<void()> onDoubleClick_;
  QElapsedTimer sinceMiddleClick_;
};
