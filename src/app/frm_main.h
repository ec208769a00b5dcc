#pragma once

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <string>

#include "app/application.h"
#include "app/event_watcher.h"
#include "app/image_list.h"
#include "app/notices.h"
#include "app/platform_bundle.h"
#include "app/window_placement.h"
#include "service/down_notices.h"
#include "dialogs/frm_log.h"
#include "ui_frm_main.h"

// The main window: a small stay-on-top tool window with menu bar, toolbar and
// status bar, and the tray icon with its tooltip, balloon and menu. It is
// created hidden and lives until the program ends; its close box only hides
// it. Every menu entry and toolbar button reaches its command through one of
// the actions in `_al_main`. Once a second the status monitor shows the
// watched service's state in the status bar, the tray hint and the picture;
// from its first tick on, also as soon as the service manager reports a
// change. When the service goes down by itself, or runs again after that,
// a notice says so.
class T_frm_main : public QMainWindow, public Ui::T_frm_main {
 public:
  explicit T_frm_main(const PlatformBundle& platform, QString placementFile = WindowPlacement::DefaultFile());
  ~T_frm_main() override;

  // The tray icon's picture: an index into `_il_States`.
  int IconIndex() const { return iconIndex_; }
  void SetIconIndex(int index);
  // The status bar's one text across the whole bar.
  QString SimpleText() const { return _sb_mainText->text(); }
  void SetSimpleText(const QString& text);
  // The tray icon's hint; at most its first 127 characters reach the tray.
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  // How often a new text, hint or picture was handed to the screen or the
  // tray; setting what is already shown hands nothing on.
  int DisplayUpdates() const { return displayUpdates_; }

  // The state pictures: 0 blue, 1 grey, 2 green, 3 red.
  const ImageList _il_States;
  // The toolbar and menu pictures, by the index each action names.
  const ImageList _il_Toolbar;
  // The actions, in the list's order.
  QList<QAction*> _al_main;
  QLabel* _sb_mainText;
  QSystemTrayIcon* _ti_main;
  QMenu* _pm_main;
  QTimer* _tmr_main;
  WindowPlacement _fp_main;

  void FormCreate();
  void _ti_mainDblClick();
  void _tmr_mainTimer();
  void _a_startExecute();
  void _a_stopExecute();
  void _a_infoExecute();
  void _a_adminExecute();
  void _a_logExecute();
  void _a_optionsExecute();
  void _a_aboutExecute();
  void _a_exitExecute();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolbar();
  void BuildStatusBar();
  void BuildTrayIcon();
  void BuildNotices();
  void BindActionPictures();
  void ConnectHandlers();
  void WatchChanges();
  void TimerTicked();
  void ChangeReported();
  void ShowState(const char* suffix, int picture);
  void TellDowns(const FollowedRead& read);
  static void ShowForm(QWidget& form);
  void ShowStateMessage(ServiceState state);
  // A slot that runs `handler` under the general error report.
  auto Guarded(void (T_frm_main::*handler)()) {
    return [this, handler] { Application::HandleEvent([&] { (this->*handler)(); }); };
  }
  // The same for a command, which does nothing while a start or stop waits
  // for a password: no second command begins during a wait.
  auto Command(void (T_frm_main::*handler)()) {
    return [this, handler] {
      if (!commandWaits_) Application::HandleEvent([&] { (this->*handler)(); });
    };
  }
  ServiceState RunWaitingCommand(ServiceState (*operation)(platform::ServiceManager&, Waiting&, const std::string&));

  PlatformBundle platform_;
  std::unique_ptr<Notices> ownNotices_;
  Notices* notices_ = nullptr;
  DownNotices downNotices_;
  std::unique_ptr<EventWatcher> changeWatcher_;
  bool timerTicked_ = false;
  bool commandWaits_ = false;
  int iconIndex_ = 0;
  // The picture of the state that ShowState last put on the display, and
  // for which service; nothing once anything else was set.
  static constexpr int kNothingShown = -1;
  int shownPicture_ = kNothingShown;
  std::string shownName_;
  QString hint_;
  // The log window while it is open; it destroys itself when closed.
  QPointer<T_frm_log> logWindow_;
  int displayUpdates_ = 0;
};
