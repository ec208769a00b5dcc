#pragma once

#include <QObject>
#include <QSystemTrayIcon>

#include "app/notices.h"

// Notices in the tray icon's own balloon, which Windows' shell shows and a
// Linux tray without a notification service gets from Qt.
class TrayNotices : public Notices {
 public:
  explicit TrayNotices(QSystemTrayIcon& tray);
  ~TrayNotices() override { QObject::disconnect(clickedConnection_); }
  TrayNotices(const TrayNotices&) = delete;
  TrayNotices& operator=(const TrayNotices&) = delete;
  void Show(const QString& text) override;

 private:
  QSystemTrayIcon& tray_;
  QMetaObject::Connection clickedConnection_;
  bool shown_ = false;  // a balloon of ours was shown
};
