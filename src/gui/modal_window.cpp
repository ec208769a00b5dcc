#include "gui/modal_window.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace Application {
namespace {

QPointer<QWidget> modalOwner;
std::vector<QDialog*> openWindows;  // oldest first

void Activate(QDialog& dialog) {
  dialog.raise();
  dialog.activateWindow();
}

// The open boxes and dialogs above the main window again, the newest on top
// with the focus.
void RaiseOpenWindows() {
  for (QDialog* dialog : openWindows) dialog->raise();
  if (!openWindows.empty()) Activate(*openWindows.back());
}

// Raises the open windows once the window it watches is on the screen: only
// then has the window manager stacked it.
class RaiseWhenExposed : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      RaiseOpenWindows();
      deleteLater();
    }
    return false;
  }
};

// Whether a box or dialog over `parent` stays on top of other programs: one
// of no window does, to be seen above any; one that belongs to the main
// window only while that stays on top and is on the screen, and never higher.
bool StaysOnTop(const QWidget* parent) {
  if (!parent) return true;
  const QWidget* root = parent->window();
  while (root->parentWidget()) root = root->parentWidget()->window();
  return (root->windowFlags() & Qt::WindowStaysOnTopHint) && root->isVisible() && !root->isMinimized();
}

// An open window changes only its own window's flag: the widget's would take
// it off the screen and put it back.
void KeepOnTopAsItsOwner(QDialog& dialog) {
  if (QWindow* window = dialog.windowHandle())
    window->setFlag(Qt::WindowStaysOnTopHint, StaysOnTop(dialog.parentWidget()));
}

// The open windows follow the main window as it is shown, hidden, minimised.
class FollowOwner : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    const auto type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange)
      for (QDialog* dialog : openWindows) KeepOnTopAsItsOwner(*dialog);
    return false;
  }
};

}  // namespace

void SetModalOwner(QWidget* owner) {
  static QPointer<FollowOwner> following;
  delete following;
  modalOwner = owner;
  if (owner) owner->installEventFilter(following = new FollowOwner(owner));
}

int ExecModal(QDialog& dialog) {
  // A window of the newest open one, so that it stays above that one too.
  QWidget* owner = openWindows.empty() ? modalOwner.data() : openWindows.back();
  if (!dialog.parentWidget() && owner) dialog.setParent(owner, dialog.windowFlags());
  // Every box and dialog keeps its size: Windows then gives it no sizing frame.
  dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // Above a window that stays on top only another one can be.
  QWidget* parent = dialog.parentWidget();
  if (parent) dialog.setWindowModality(Qt::WindowModal);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, StaysOnTop(parent));
  // Opened from the tray menu, the program may not be the active one: ask
  // for the focus once the window is shown.
  QTimer::singleShot(0, &dialog, [&dialog] { Activate(dialog); });
  openWindows.push_back(&dialog);
  const int result = dialog.exec();
  openWindows.erase(std::find(openWindows.begin(), openWindows.end(), &dialog));
  return result;
}

void RaiseModalWindowsOnceShown(QWidget& owner) {
  QWindow* window = owner.windowHandle();
  if (!window || openWindows.empty()) return;
  window->installEventFilter(new RaiseWhenExposed(window));
}

}  // namespace Application
