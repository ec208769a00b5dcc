#include "dialogs/file_list_box.h"

#include <QDir>
#include <QFileInfo>

#include "dialogs/directory_list_box.h"
#include "dialogs/file_mask.h"

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent), directory_(QDir::currentPath()) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { ShowInEdit(); });
  Fill();
}

void FileListBox::SetDirectory(const QString& path) {
  directory_ = QDir::cleanPath(QDir(path).absolutePath());
  Fill();
}

void FileListBox::SetMask(const QString& mask) {
  mask_ = mask;
  Fill();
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

void FileListBox::Fill() {
  clear();
  const auto entries = QDir(directory_).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries)
    if (MatchesMask(entry.fileName(), mask_)) addItem(entry.fileName());
  ShowInEdit();
}

void FileListBox::ShowInEdit() {
  if (!edit_) return;
  const auto selected = selectedItems();
  edit_->setText(selected.isEmpty() ? mask_ : selected.front()->text());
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
  MoveTo(target.absolutePath());
  if (!MatchesMask(target.fileName(), mask_)) SetMask(target.fileName());
  const auto found = findItems(target.fileName(), Qt::MatchExactly);
  if (!found.isEmpty()) {
    setCurrentItem(found.front());
    found.front()->setSelected(true);
  }
}
