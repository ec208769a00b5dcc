#include "app/frm_main.h"

#include <QCloseEvent>
#include <QToolButton>

#include "app/busy_waiting.h"
#include "app/start_at_login.h"
#include "app/tray_double_click.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_options.h"
#include "gui/message_box.h"
#include "gui/modal_window.h"
#include "platform/log/service_log.h"
#include "service/service_state.h"
#include "service/state_message.h"
#include "settings/settings.h"

namespace {

constexpr char kDescription[] = "Manage PostgreSQL database status";
constexpr int kBalloonTimeoutMs = 10000;
constexpr int kMaxHintLength = 127;
constexpr int kGrey = 1, kGreen = 2, kRed = 3;
constexpr int kWindowWidth = 311;
constexpr QSize kToolButtonSize(70, 26);

// The toolbar buttons' names, in the toolbar's order; separators included.
const char* const kToolButtonNames[] = {"ToolButton1", "ToolButton2", "ToolButton3",
                                        "ToolButton5", "ToolButton7", "ToolButton6"};

}  // namespace

T_frm_main::T_frm_main(const PlatformBundle& platform, QString placementFile)
    : QMainWindow(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      _il_States({{0, "cylinder-blue"},
                  {1, "cylinder-grey"},
                  {2, "cylinder-green"},
                  {3, "cylinder-red"}}),
      _il_Toolbar({{0, "about"},
                   {8, "admin"},
                   {41, "stop"},
                   {42, "start"},
                   {63, "exit"},
                   {71, "options"},
                   {90, "info"},
                   {91, "log"}}),
      _fp_main(this, std::move(placementFile), "T_frm_main"),
      platform_(platform) {
  setupUi(this);
  // The role tells the window apart from the program's other windows, all
  // captioned alike, for the window manager's rules and for tests.
  setWindowRole("main");
  // A tool window has nothing to be minimised into, yet openbox offers it a
  // minimise that would lose it: as a toolbar it offers none. Qt hands the
  // type on only to a window that exists.
  createWinId();
  setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
  setWindowIcon(_il_States.Picture(0));  // every size of the blue cylinder
  _al_main = {_a_exit, _a_info, _a_start, _a_stop, _a_about, _a_options, _a_admin, _a_log};
  BindActionPictures();
  BuildToolbar();
  BuildStatusBar();
  BuildTrayIcon();
  BuildNotices();
  setFixedSize(kWindowWidth, sizeHint().height());

  _tmr_main = new QTimer(this);
  _tmr_main->setInterval(1000);
  ConnectHandlers();
  _tmr_main->start();
  WatchChanges();

  Application::HandleEvent([this] { FormCreate(); });
}

// The placement, destroyed after the parts declared below it, writes the
// window's position and may show the error report, whose loop would deliver
// ticks to a window with parts already gone: the status monitor stops
// before any part goes.
T_frm_main::~T_frm_main() {
  _tmr_main->stop();
  changeWatcher_.reset();
  delete logWindow_;
}

void T_frm_main::ConnectHandlers() {
  connect(_tmr_main, &QTimer::timeout, this, Guarded(&T_frm_main::TimerTicked));
  // Start and stop may let the windows answer while they wait: they run once
  // the menu or button that triggered them is done with its click.
  connect(_a_start, &QAction::triggered, this, Command(&T_frm_main::_a_startExecute), Qt::QueuedConnection);
  connect(_a_stop, &QAction::triggered, this, Command(&T_frm_main::_a_stopExecute), Qt::QueuedConnection);
  connect(_a_info, &QAction::triggered, this, Command(&T_frm_main::_a_infoExecute));
  connect(_a_admin, &QAction::triggered, this, Command(&T_frm_main::_a_adminExecute));
  connect(_a_log, &QAction::triggered, this, Command(&T_frm_main::_a_logExecute));
  connect(_a_options, &QAction::triggered, this, Command(&T_frm_main::_a_optionsExecute));
  connect(_a_about, &QAction::triggered, this, Command(&T_frm_main::_a_aboutExecute));
  connect(_a_exit, &QAction::triggered, this, Command(&T_frm_main::_a_exitExecute));
  platform_.services.WhileAPersonAnswers(HandleEventsWhileAPersonAnswers);
}

// The service manager's descriptor is handled from the start, so that it
// learns what it follows.
void T_frm_main::WatchChanges() {
  changeWatcher_ = std::make_unique<EventWatcher>(platform_.services.Events(), Guarded(&T_frm_main::ChangeReported));
}

// The start-up look stays until the timer's first tick, a second after
// start-up, however soon the service manager answers; from then on a change
// it reports is shown at once, without waiting for the next tick.
void T_frm_main::TimerTicked() {
  timerTicked_ = true;
  _tmr_mainTimer();
}

void T_frm_main::ChangeReported() {
  if (timerTicked_) _tmr_mainTimer();
}

void T_frm_main::BindActionPictures() {
  for (QAction* action : _al_main)
    action->setIcon(_il_Toolbar.Picture(action->property("ImageIndex").toInt()));
}

void T_frm_main::BuildToolbar() {
  const auto actions = _tb_main->actions();
  for (int i = 0; i < actions.size(); ++i) {
    QWidget* button = _tb_main->widgetForAction(actions[i]);
    if (button) button->setObjectName(kToolButtonNames[i]);
    if (auto* toolButton = qobject_cast<QToolButton*>(button)) toolButton->setFixedSize(kToolButtonSize);
    if (actions[i]->isSeparator()) actions[i]->setObjectName(kToolButtonNames[i]);
  }
}

// A permanent text, so that menu status tips never wipe it.
void T_frm_main::BuildStatusBar() {
  _sb_mainText = new QLabel("2010", _sb_main);
  _sb_mainText->setObjectName("_sb_mainText");
  _sb_main->addPermanentWidget(_sb_mainText, 1);
  _sb_main->setFixedHeight(19);
}

void T_frm_main::BuildTrayIcon() {
  _pm_main = new QMenu(this);
  _pm_main->setObjectName("_pm_main");
  _pm_main->addActions({_a_start, _a_stop});
  _pm_main->addSeparator();
  _pm_main->addActions({_a_admin, _a_log});
  _pm_main->addSeparator();
  _pm_main->addActions({_a_info, _a_options, new StartAtLoginSwitch(_pm_main)});
  _pm_main->addSeparator();
  _pm_main->addActions({_a_about, _a_exit});

  _ti_main = new QSystemTrayIcon(this);
  _ti_main->setObjectName("_ti_main");
  _ti_main->setIcon(_il_States.Picture(iconIndex_));
  SetHint(kDescription);
  _ti_main->setContextMenu(_pm_main);
  // The menu takes the keys only while the program is in the foreground,
  // which another program may just have taken.
  connect(_pm_main, &QMenu::aboutToShow, this, [this] {
    QTimer::singleShot(0, _pm_main, [this] { _pm_main->activateWindow(); });
  });
  new TrayDoubleClick(*_ti_main, Guarded(&T_frm_main::_ti_mainDblClick));
  _ti_main->setVisible(true);
}

void T_frm_main::BuildNotices() {
  if (!platform_.notices) ownNotices_ = MakeDesktopNotices(*_ti_main);
  notices_ = platform_.notices ? platform_.notices : ownNotices_.get();
  notices_->clicked = [this] { ShowForm(*this); };
}

void T_frm_main::SetIconIndex(int index) {
  if (index == iconIndex_) return;
  shownPicture_ = kNothingShown;
  iconIndex_ = index;
  _ti_main->setIcon(_il_States.Picture(index));
  ++displayUpdates_;
}

void T_frm_main::SetSimpleText(const QString& text) {
  if (text == _sb_mainText->text()) return;
  shownPicture_ = kNothingShown;
  _sb_mainText->setText(text);
  ++displayUpdates_;
}

void T_frm_main::SetHint(const QString& hint) {
  if (hint == hint_) return;
  shownPicture_ = kNothingShown;
  hint_ = hint;
  _ti_main->setToolTip(hint.left(kMaxHintLength));
  ++displayUpdates_;
}

void T_frm_main::FormCreate() {
  _ti_main->showMessage(APPLICATION_TITLE, kDescription, QSystemTrayIcon::Information, kBalloonTimeoutMs);
  LoadSettings();
}

void T_frm_main::closeEvent(QCloseEvent* event) {
  event->ignore();  // a close request never closes the window nor ends the program
  hide();
}

void T_frm_main::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  Application::RaiseModalWindowsOnceShown(*this);
}

// A minimised window is still visible to Qt, but not on the screen: the
// double-click brings it back rather than hiding it.
void T_frm_main::_ti_mainDblClick() {
  QWidget* form = Application::MainForm();
  if (!form) return;
  if (form->isVisible() && !form->isMinimized()) return form->hide();
  ShowForm(*form);
}

void T_frm_main::ShowForm(QWidget& form) {
  form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
  form.show();
  form.raise();
  form.activateWindow();
}

// Three reads, each tested on its own: when the service changes between
// them, the look of the later test is the one that stays. A state that the
// backend has not learnt yet matches no test, so the display keeps what it
// shows. The last read also tells whether the service went down.
void T_frm_main::_tmr_mainTimer() {
  FollowedRead read;
  const auto state = [&] {
    read = FollowService(platform_.services, ServiceName);
    return read.state;
  };
  if (state() == SERVICE_RUNNING) ShowState(" - Running", kGreen);
  if (state() == SERVICE_STOPPED) ShowState(" - Stopped", kRed);
  if (state() == STATE_ERROR) ShowState(" - Error", kGrey);
  TellDowns(read);
}

void T_frm_main::TellDowns(const FollowedRead& read) {
  if (const auto notice = downNotices_.Seen(ServiceName, read, notices_->Now()))
    notices_->Show(QString::fromStdString(*notice));
}

// Most ticks find the state already shown, and then build no text.
void T_frm_main::ShowState(const char* suffix, int picture) {
  if (picture == shownPicture_ && ServiceName == shownName_) return;
  const QString text = QString::fromStdString(ServiceName) + suffix;
  SetSimpleText(text);
  SetHint(text);
  SetIconIndex(picture);
  shownPicture_ = picture;
  shownName_ = ServiceName;
}

void T_frm_main::ShowStateMessage(ServiceState state) {
  ShowMessage(QString::fromStdString(StateMessage(ServiceName, state)));
}

// While the service manager lets the windows answer (a password prompt),
// the commands stay shut.
ServiceState T_frm_main::RunWaitingCommand(ServiceState (*operation)(platform::ServiceManager&, Waiting&,
                                                                     const std::string&)) {
  commandWaits_ = true;
  downNotices_.CommandBegins();
  const ServiceState state = operation(platform_.services, platform_.waiting, ServiceName);
  downNotices_.CommandEnds();
  commandWaits_ = false;
  return state;
}

void T_frm_main::_a_startExecute() { ShowStateMessage(RunWaitingCommand(StartServiceAndWait)); }

void T_frm_main::_a_stopExecute() { ShowStateMessage(RunWaitingCommand(StopServiceAndWait)); }

void T_frm_main::_a_infoExecute() { ShowStateMessage(GetServiceState(platform_.services, ServiceName)); }

// Whatever the path, nothing is shown: a failed launch is silent.
void T_frm_main::_a_adminExecute() { platform_.shell.Open(AdminPath); }

// One log window at a time, of the service watched when it opened.
void T_frm_main::_a_logExecute() {
  if (!logWindow_) logWindow_ = new T_frm_log(QString::fromStdString(ServiceName), platform::OpenServiceLog(ServiceName));
  logWindow_->show();
  logWindow_->raise();
  logWindow_->activateWindow();
}

// Each run makes its own dialog and destroys it when it closes, also when
// another run's dialog is open meanwhile.
void T_frm_main::_a_optionsExecute() {
  T_frm_options dialog(platform_.services);
  Application::ExecModal(dialog);
}

void T_frm_main::_a_aboutExecute() {
  T_frm_about dialog(platform_.shell);
  Application::ExecModal(dialog);
}

void T_frm_main::_a_exitExecute() {
  if (ShowMessageBox("Are you sure ?", "Closing program", BoxIconQuestion | BoxYesNo) == AnswerYes)
    Application::Terminate();
}
