#pragma once

#include <QDialog>

#include "platform/service_manager.h"
#include "ui_frm_options.h"

// The Options dialog: the installed services to pick the watched one from,
// and the file pickers for the administration tool. OK stores both choices
// in memory and in the settings file; Cancel, Escape and the close box
// change nothing.
class T_frm_options : public QDialog, public Ui::T_frm_options {
 public:
  explicit T_frm_options(platform::ServiceManager& services);

  void FormCreate();
  void FormActivate();
  void OKBtnClick();

  // The position of the first entry equal to `text` ignoring letter case, or -1.
  int IndexOf(const QString& text) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  platform::ServiceManager& services_;
  bool activated_ = false;
};
