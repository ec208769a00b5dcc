#include "dialogs/frm_options.h"

#include "gui/error_report.h"
#include "gui/fit_texts.h"
#include "gui/screen_centre.h"
#include "service/service_list.h"
#include "settings/settings.h"

namespace {
constexpr char kFilter[] = "Executable files (*.exe)|*.exe|All files (*.*)|*.*";
}

T_frm_options::T_frm_options(platform::ServiceManager& services) : services_(services) {
  setupUi(this);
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
  _fcb_Filters->SetFilter(kFilter);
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
// selected yet.
void T_frm_options::FormCreate() {
  std::vector<std::string> names;
  FillServiceList(services_, "", platform::scm::kTypeWin32, platform::scm::kStateAll, names);
  OfferWatchedService(services_, ServiceName, names);
  QStringList entries;
  for (const auto& name : names) entries << QString::fromStdString(name);
  entries.sort(Qt::CaseInsensitive);
  _lb_Services->addItems(entries);
}

int T_frm_options::IndexOf(const QString& text) const {
  for (int i = 0; i < _lb_Services->count(); ++i)
    if (_lb_Services->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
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
    ServiceName = selected.front()->text().toStdString();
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
  CentreOnScreen(this);
  Application::HandleEvent([this] { FormActivate(); });
  _flb_Files->ReleaseFill();
  shownFile_ = _flb_Files->FileName();  // selected once the list is read
}
