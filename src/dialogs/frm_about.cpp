/*
 * Builds the box at a fixed size, fits and centres it on each show, and sends a click on the
 * address to the shell opener, with any Exception shown as a report.
 */
#include "dialogs/frm_about.h"

#include <QKeyEvent>

#include "gui/error_report.h"
#include "gui/fit_on_screen.h"
#include "gui/fit_texts.h"
#include "gui/screen_centre.h"

T_frm_about::T_frm_about(platform::ShellOpener& shell) : shell_(shell) {
  setupUi(this);
  setWindowRole("about");
  FitTexts(*this);
  // Must follow FitTexts, which may grow the form; fixing the size earlier would freeze the
  // unfitted one.
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  connect(_lbl_Internet, &ClickableLabel::clicked, this,
          [this] { Application::HandleEvent([this] { _lbl_InternetClick(); }); });
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// The caption is the one place the address is kept.
void T_frm_about::_lbl_InternetClick() { shell_.Open(_lbl_Internet->text().toStdString()); }

void T_frm_about::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;  // no cancel button
  QDialog::keyPressEvent(event);
}

void T_frm_about::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Comes before centring, which works from the size that this may shrink.
  FitOnScreen(*this);
  CentreOnScreen(this);
}
