#include "dialogs/file_list_box.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "dialogs/directory_list_box.h"
#include "dialogs/folder_entries.h"

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent), directory_(QDir::currentPath()) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Every line is one line of text: the view need not measure each of
  // thousands of entries.
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { ShowInEdit(); });
}

void FileListBox::SetDirectory(const QString& path) { MoveList(path, std::nullopt); }

void FileListBox::ShowFolder(const QString& path, const QStringList& files) { MoveList(path, files); }

void FileListBox::MoveList(const QString& path, std::optional<QStringList> files) {
  directory_ = QDir::cleanPath(QDir(path).absolutePath());
  filesRead_ = std::move(files);
  Reread();
}

void FileListBox::SetMask(const QString& pattern) { ChangeMask(FileMask::Pattern(pattern)); }

void FileListBox::ChangeMask(const FileMask& mask) {
  mask_ = mask;
  Reread();
}

QString FileListBox::Directory() const { return QDir::toNativeSeparators(directory_); }

QString FileListBox::FileName() const {
  const auto selected = selectedItems();
  return selected.isEmpty() ? QString() : QDir::toNativeSeparators(JoinPath(directory_, selected.front()->text()));
}

void FileListBox::SetFileEdit(QLineEdit* edit) {
  edit_ = edit;
  ShowInEdit();
}

void FileListBox::HoldFill() { ++holds_; }

void FileListBox::ReleaseFill() {
  if (--holds_ == 0 && stale_) Fill();
}

void FileListBox::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  if (stale_ && holds_ == 0) Fill();
}

void FileListBox::Reread() {
  stale_ = true;
  toSelect_.clear();
  if (holds_ == 0) Fill();
}

// The names are matched and sorted before the list takes them, all at once.
// A reading that the folder list handed over serves once; after it, each
// fill reads the folder afresh.
void FileListBox::Fill() {
  const QStringList files = filesRead_ ? *std::exchange(filesRead_, std::nullopt) : ReadFolder(directory_).files;
  QStringList names;
  for (const QString& name : files)
    if (mask_.Matches(directory_, name)) names << name;
  clear();
  addItems(SortedByName(names));
  stale_ = false;
  ++fills_;
  SelectPending();
  ShowInEdit();
}

void FileListBox::Select(const QString& name) {
  toSelect_ = name;
  if (!stale_) SelectPending();
}

// The file as listed; where the file system ignores letter case, a path
// spelt otherwise names the same file, so the listed spelling is taken.
void FileListBox::SelectPending() {
  if (toSelect_.isEmpty()) return;
  auto found = findItems(toSelect_, Qt::MatchExactly);
  if (found.isEmpty()) found = findItems(toSelect_, Qt::MatchFixedString);
  toSelect_.clear();
  if (found.isEmpty()) return;
  setCurrentItem(found.front());
  found.front()->setSelected(true);
}

void FileListBox::ShowInEdit() {
  if (!edit_) return;
  const auto selected = selectedItems();
  edit_->setText(selected.isEmpty() ? mask_.Text() : selected.front()->text());
}

// The folder list, when linked, moves the rest of the chain with it.
void FileListBox::MoveTo(const QString& folder) {
  if (folders_)
    folders_->SetDirectory(folder);
  else
    SetDirectory(folder);
}

void FileListBox::ApplyFilePath(const QString& path) {
  if (path.isEmpty() || QDir::toNativeSeparators(path).compare(FileName(), Qt::CaseInsensitive) == 0) return;
  const QFileInfo target(path);
  if (target.isDir()) {
    MoveTo(target.absoluteFilePath());
    clearSelection();
    return;
  }
  if (!target.isFile()) return;
  // The move and the mask read the folder once between them.
  HoldFill();
  MoveTo(target.absolutePath());
  if (!mask_.Matches(target.absolutePath(), target.fileName())) ChangeMask(FileMask::Name(target.fileName()));
  Select(target.fileName());
  ReleaseFill();
}
