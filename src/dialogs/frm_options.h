#pragma once

#include <QDialog>

#include "platform/service_manager.h"
#include "ui_frm_options.h"

// The Options dialog: the installed services to pick the watched one from,
// and the file pickers for the administration tool. OK stores both choices
// in memory and in the settings file; Cancel, Escape and the close box
// change nothing. What the person did not change is stored as it was: a
// path that the pickers cannot show (a web address, a hidden file, "N/A")
// and, when no service could be listed, the watched service's name.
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
  QString shownFile_;  // the file the pickers selected for AdminPath when the dialog opened
};
