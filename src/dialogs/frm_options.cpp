#include "dialogs/frm_options.h"

#include <algorithm>

#include "gui/error_report.h"
#include "gui/fit_on_screen.h"
#include "gui/fit_texts.h"
#include "gui/screen_centre.h"
#include "service/service_list.h"
#include "settings/settings.h"

namespace {

// What a PostgreSQL unit is, beside its name; the umbrella unit above all,
// which reads active even when every cluster it started has crashed.
QString Described(const std::string& name) {
  const QString shown = QString::fromStdString(name);
  switch (PostgresRoleOf(name)) {
    case PostgresRole::kCluster:
      return shown + "  (PostgreSQL cluster " + shown.mid(shown.indexOf('@') + 1) + ")";
    case PostgresRole::kUmbrella:
      return shown + "  (all clusters at once: reads active even when every cluster has crashed)";
    case PostgresRole::kNone: break;
  }
  return shown;
}

// An entry's service name, which its text may describe.
QString NameOf(const QListWidgetItem* entry) { return entry->data(Qt::UserRole).toString(); }

}  // namespace

T_frm_options::T_frm_options(platform::ServiceManager& services, const platform::DesktopWays& ways)
    : services_(services), ways_(ways) {
  setupUi(this);
  _lbl_Services->setText(QString::fromStdString(ways_.servicesLabel));
  setWindowRole("options");
  FitTexts(*this);
  // The pickers settle on their folder and mask first, here and when the
  // dialog first shows; the file list is read once, after that.
  _flb_Files->HoldFill();
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  _dcb_Drives->SetDirList(_dlb_Folders);
  _dlb_Folders->SetFileList(_flb_Files);
  _flb_Files->SetFileEdit(_edt_File);
  _fcb_Filters->SetFilter(QString::fromStdString(ways_.toolFilter));
  _fcb_Filters->SetFileList(_flb_Files);
  // OK closes the dialog after its handler, whatever happens in it.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Application::HandleEvent([this] { OKBtnClick(); });
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  Application::HandleEvent([this] { FormCreate(); });
}

// The list shows the names in alphabetical order, whatever order the
// manager gave, and always the watched service when it opens; nothing is
// selected yet. Among a Linux system's many units the PostgreSQL ones come
// first, each saying what it is.
void T_frm_options::FormCreate() {
  std::vector<std::string> names;
  FillServiceList(services_, "", platform::scm::kTypeWin32, platform::scm::kStateAll, names);
  OfferWatchedService(services_, ServiceName, ways_.serviceNamesIgnoreCase, names);
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
  });
  if (ways_.postgresServicesFirst) PutPostgresFirst(names);
  for (const auto& name : names) {
    auto* entry = new QListWidgetItem(ways_.postgresServicesFirst ? Described(name) : QString::fromStdString(name));
    entry->setData(Qt::UserRole, QString::fromStdString(name));
    _lb_Services->addItem(entry);
  }
}

int T_frm_options::IndexOf(const QString& text) const {
  const auto sameCase = ways_.serviceNamesIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int i = 0; i < _lb_Services->count(); ++i)
    if (NameOf(_lb_Services->item(i)).compare(text, sameCase) == 0) return i;
  return -1;
}

void T_frm_options::FormActivate() {
  const int index = IndexOf(QString::fromStdString(ServiceName));
  if (index >= 0) {
    _lb_Services->setCurrentRow(index);
    _lb_Services->scrollToItem(_lb_Services->item(index));
  }
  _flb_Files->ApplyFilePath(QString::fromStdString(AdminPath));
}

// An empty list means the services could not be listed, not that the
// person chose none; only a file the person picked replaces the stored path,
// which may be one the pickers cannot show.
void T_frm_options::OKBtnClick() {
  const auto selected = _lb_Services->selectedItems();
  if (!selected.isEmpty())
    ServiceName = NameOf(selected.front()).toStdString();
  else if (_lb_Services->count() > 0)
    ServiceName = NOT_SET;
  const QString picked = _flb_Files->FileName();
  if (!picked.isEmpty() && picked != shownFile_) AdminPath = picked.toStdString();
  SaveSettings();
}

// The choices are set up once, when the dialog first shows, so that the
// user's picks survive the dialog losing and regaining the focus.
void T_frm_options::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  FitOnScreen(*this);
  CentreOnScreen(this);
  Application::HandleEvent([this] { FormActivate(); });
  _flb_Files->ReleaseFill();
  shownFile_ = _flb_Files->FileName();  // selected once the list is read
}
