#include "app/application.h"

#include <QApplication>
#include <QFont>

#include "gui/modal_window.h"
#include "gui/visible_indicator_style.h"
#include "settings/settings.h"

namespace Application {
namespace {
std::unique_ptr<QWidget> mainForm;
}  // namespace

void Initialize() {
  QApplication::setQuitOnLastWindowClosed(false);
  // The windows are laid out for these fonts at 96 dpi; where they are
  // missing, metric-compatible ones keep the texts inside their controls.
  for (const char* family : {"MS Sans Serif", "Tahoma"})
    QFont::insertSubstitutions(family, {"Liberation Sans", "Arial", "DejaVu Sans"});
  // Menus, boxes and tooltips in the main window's font, not the desktop's.
  QApplication::setFont(QFont("Tahoma", 8));
  KeepIndicatorsVisible();
  // Where per-user files such as the window placement live.
  QCoreApplication::setApplicationName(APPLICATION_TITLE);
}

void SetMainForm(std::unique_ptr<QWidget> form) {
  mainForm = std::move(form);
  SetModalOwner(mainForm.get());
}

QWidget* MainForm() { return mainForm.get(); }

void DestroyForms() {
  SetModalOwner(nullptr);
  mainForm.reset();
}

void Run() { QApplication::exec(); }

void Terminate() { QCoreApplication::exit(0); }

}  // namespace Application
