#pragma once

#include <QDialog>

#include "platform/desktop/desktop_ways.h"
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
  // `ways` say which words and habits the dialog follows: this desktop's,
  // unless a test asks for another's.
  explicit T_frm_options(platform::ServiceManager& services,
                         const platform::DesktopWays& ways = platform::ThisDesktop());

  void FormCreate();
  void FormActivate();
  void OKBtnClick();

  // The position of the first entry whose service name equals `text`,
  // ignoring letter case where the desktop's service names do, or -1.
  int IndexOf(const QString& text) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  platform::ServiceManager& services_;
  platform::DesktopWays ways_;
  bool activated_ = false;
  QString shownFile_;  // the file the pickers selected for AdminPath when the dialog opened
};
