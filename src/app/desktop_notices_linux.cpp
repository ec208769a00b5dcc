#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>

#include <memory>
#include <set>

#include "app/tray_notices.h"
#include "settings/settings.h"

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kDefaultAction[] = "default";

// Notices through the desktop's notification service on the session bus,
// with a default action, so that a click on the notice shows the window.
// Where no service takes them (none runs, no session bus), the tray's
// balloon shows them. A call never waits: its answer comes on the loop.
class FreedesktopNotices : public QObject, public Notices {
  Q_OBJECT

 public:
  explicit FreedesktopNotices(QSystemTrayIcon& tray) : tray_(tray), bus_(QDBusConnection::sessionBus()) {
    tray_.clicked = [this] {
      if (clicked) clicked();
    };
    if (bus_.isConnected())
      bus_.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(ActionInvoked(uint, QString)));
  }

  void Show(const QString& text) override {
    if (!bus_.isConnected()) return tray_.Show(text);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // The body may be read as markup: it is given as text.
    call << QString(APPLICATION_TITLE) << 0u << QString() << QString(APPLICATION_TITLE) << text.toHtmlEscaped()
         << QStringList{kDefaultAction, "Show"} << QVariantMap() << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, text](QDBusPendingCallWatcher* w) {
      const QDBusPendingReply<uint> reply = *w;
      if (reply.isError())
        tray_.Show(text);
      else
        shown_.insert(reply.value());
      w->deleteLater();
    });
  }

  // Qt's D-Bus connects a signal to a slot by its signature.
 private slots:
  void ActionInvoked(uint id, const QString& action) {
    if (!shown_.contains(id) || action != kDefaultAction) return;
    if (clicked) clicked();
  }

 private:
  TrayNotices tray_;
  QDBusConnection bus_;
  std::set<uint> shown_;  // the notices of ours, which the service numbers for all programs
};

}  // namespace

std::unique_ptr<Notices> MakeDesktopNotices(QSystemTrayIcon& tray) {
  return std::make_unique<FreedesktopNotices>(tray);
}

#include "desktop_notices_linux.moc"
