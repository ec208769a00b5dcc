#include "app/window_placement.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>

#include "app/application.h"
#include "settings/window_corner.h"

WindowPlacement::WindowPlacement(QWidget* window, QString file, QString section)
    : window_(window), file_(std::move(file)), section_(std::move(section)) {
  window_->installEventFilter(this);
  // Windows ends the process soon after its session's end message, so the
  // placement is written already when the session asks for the program's data.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &WindowPlacement::StoreIfDue);
}

WindowPlacement::~WindowPlacement() { StoreIfDue(); }

void WindowPlacement::StoreIfDue() {
  if (!storedSinceShown_) Application::HandleEvent([this] { Store(); });
}

// Spelt the platform's way, since a failed write names it to the user.
QString WindowPlacement::DefaultFile() {
  return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                                  "/window-placement.ini");
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  // A show from the system (the window mapped again) is not the program's,
  // but a close request from the window manager (close box, Alt+F4) is the
  // user's, and comes as a spontaneous event.
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    Restore();
    storedSinceShown_ = false;
  } else if (event->type() == QEvent::Close) {
    Application::HandleEvent([this] { Store(); });
  }
  return false;
}

void WindowPlacement::Restore() {
  const WindowCorner stored = ReadWindowCorner(file_.toStdString(), section_.toStdString());
  bool leftOk = false, topOk = false;
  const int left = QString::fromStdString(stored.left).toInt(&leftOk);
  const int top = QString::fromStdString(stored.top).toInt(&topOk);
  if (!leftOk || !topOk) return;
  const QRect inside = OnNearestScreen(QRect(QPoint(left, top), window_->size()));
  window_->setGeometry(inside);
  // A window shown before, and moved by the window manager since, is placed
  // by the window manager again unless its own window is told the position,
  // even an unchanged one.
  if (QWindow* handle = window_->windowHandle()) handle->setGeometry(inside);
}

// The window's inside is stored and restored, so that it comes back at the
// same pixel whether or not its frame is known yet.
QRect WindowPlacement::OnNearestScreen(QRect inside) const {
  const QScreen* nearest = nullptr;
  qint64 best = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QPoint apart = screen->availableGeometry().center() - inside.center();
    const qint64 distance = qint64(apart.x()) * apart.x() + qint64(apart.y()) * apart.y();
    if (!nearest || distance < best) nearest = screen, best = distance;
  }
  if (!nearest) return inside;
  // The frame must fit on the screen too. Before the window manager has
  // drawn one, room is left for a title bar and borders of common sizes.
  const QRect inner = window_->geometry(), outer = window_->frameGeometry();
  const QMargins frame = outer == inner ? QMargins(8, 32, 8, 8)
                                        : QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
  const QRect room = nearest->availableGeometry() - frame;
  inside.moveLeft(std::clamp(inside.left(), room.left(), std::max(room.left(), room.right() - inside.width() + 1)));
  inside.moveTop(std::clamp(inside.top(), room.top(), std::max(room.top(), room.bottom() - inside.height() + 1)));
  return inside;
}

void WindowPlacement::Store() {
  storedSinceShown_ = true;
  QDir().mkpath(QFileInfo(file_).absolutePath());  // a failure shows as the write's own
  const QPoint corner = window_->geometry().topLeft();
  WriteWindowCorner(file_.toStdString(), section_.toStdString(), corner.x(), corner.y());
}
