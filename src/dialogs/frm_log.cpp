#include "dialogs/frm_log.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* NewView(QWidget* parent) {
  auto* view = new QPlainTextEdit(parent);
  view->setReadOnly(true);
  // Read-only text is selected with the mouse only, unless told: the keys
  // select and copy it too.
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view->setUndoRedoEnabled(false);
  // Lines are cut for display already; wrapped ones would look like two.
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setMaximumBlockCount(T_frm_log::kKeptLines);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return view;
}

}  // namespace

T_frm_log::T_frm_log(const QString& serviceName, std::vector<std::unique_ptr<platform::LogSource>> sources)
    : QWidget(nullptr, Qt::Window), sources_(std::move(sources)) {
  setObjectName("_frm_log");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Log - " + serviceName);
  setWindowRole("log");
  resize(760, 420);
  _pc_log = new QTabWidget(this);
  _pc_log->setObjectName("_pc_log");
  (new QVBoxLayout(this))->addWidget(_pc_log);
  _tmr_poll = new QTimer(this);
  _tmr_poll->setInterval(kPollMs);

  for (std::size_t i = 0; i < sources_.size(); ++i) AddSource(i);
  // The keys go to the text, not to the tabs.
  if (!views_.empty()) views_.front()->setFocus();
}

// A tab with the source's recent lines, followed through its descriptor, or
// by the timer where it has none.
void T_frm_log::AddSource(std::size_t index) {
  QPlainTextEdit* view = NewView(_pc_log);
  view->setObjectName(QString("_me_log%1").arg(index));
  views_.push_back(view);
  _pc_log->addTab(view, QString::fromStdString(sources_[index]->Title()));
  Append(index, sources_[index]->Recent(kRecentLines));
  const int descriptor = sources_[index]->Descriptor();
  if (descriptor >= 0) {
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, index] { ShowFresh(index); });
  } else {
    connect(_tmr_poll, &QTimer::timeout, this, [this, index] { ShowFresh(index); });
    _tmr_poll->start();
  }
}

void T_frm_log::ShowFresh(std::size_t index) { Append(index, sources_[index]->Fresh()); }

// A view scrolled to its end stays there as lines arrive; one that the
// person scrolled up stays where it is.
void T_frm_log::Append(std::size_t index, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  QPlainTextEdit* view = views_[index];
  QScrollBar* bar = view->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  for (const std::string& line : lines) view->appendPlainText(QString::fromStdString(line));
  if (atEnd) bar->setValue(bar->maximum());
}
