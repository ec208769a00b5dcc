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

}  // namespace

void SetModalOwner(QWidget* owner) { modalOwner = owner; }

int ExecModal(QDialog& dialog) {
  // A window of the newest open one, so that it stays above that one too.
  QWidget* owner = openWindows.empty() ? modalOwner.data() : openWindows.back();
  if (!dialog.parentWidget() && owner) dialog.setParent(owner, dialog.windowFlags());
  // Every box and dialog keeps its size: Windows then gives it no sizing frame.
  dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // Above a window that stays on top only another one can be. A box of no
  // window, a second copy's warning, must be seen above the first copy's.
  QWidget* parent = dialog.parentWidget();
  if (parent) dialog.setWindowModality(Qt::WindowModal);
  if (!parent || parent->window()->windowFlags() & Qt::WindowStaysOnTopHint)
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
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
