#pragma once

#include <QDialog>

#include "platform/desktop/shell_opener.h"
#include "ui_frm_about.h"

// The About box: the program's name, version, maker and web address, which
// opens in the web browser when clicked. Enter closes it; Escape does not.
class T_frm_about : public QDialog, public Ui::T_frm_about {
 public:
  explicit T_frm_about(platform::ShellOpener& shell);

  void _lbl_InternetClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  platform::ShellOpener& shell_;
};
