#include "app/window_placement.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/application.h"
#include "platform/ini_file.h"

namespace {
constexpr char kLeft[] = "Left";
constexpr char kTop[] = "Top";
}  // namespace

WindowPlacement::WindowPlacement(QWidget* window, QString file, QString section)
    : window_(window), file_(std::move(file)), section_(std::move(section)) {
  window_->installEventFilter(this);
}

WindowPlacement::~WindowPlacement() {
  if (!storedSinceShown_) Application::HandleEvent([this] { Store(); });
}

// Spelt the platform's way, since a failed write names it to the user.
QString WindowPlacement::DefaultFile() {
  return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                                  "/window-placement.ini");
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && !event->spontaneous()) {
    if (event->type() == QEvent::Show) {
      Restore();
      storedSinceShown_ = false;
    } else if (event->type() == QEvent::Close) {
      Application::HandleEvent([this] { Store(); });
    }
  }
  return false;
}

void WindowPlacement::Restore() {
  const platform::IniFile ini(file_.toStdString());
  const auto section = section_.toStdString();
  bool leftOk = false, topOk = false;
  const int left = QString::fromStdString(ini.ReadString(section, kLeft, "")).toInt(&leftOk);
  const int top = QString::fromStdString(ini.ReadString(section, kTop, "")).toInt(&topOk);
  if (leftOk && topOk) window_->move(left, top);
}

void WindowPlacement::Store() {
  storedSinceShown_ = true;
  QDir().mkpath(QFileInfo(file_).absolutePath());  // a failure shows as the write's own
  platform::IniFile ini(file_.toStdString());
  const auto section = section_.toStdString();
  ini.WriteString(section, kLeft, std::to_string(window_->x()));
  ini.WriteString(section, kTop, std::to_string(window_->y()));
}
