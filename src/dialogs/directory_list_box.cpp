#include "dialogs/directory_list_box.h"

#include <QDir>
#include <utility>

#include "dialogs/file_list_box.h"
#include "dialogs/file_mask.h"
#include "dialogs/folder_entries.h"

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { SetDirectory(PathOf(item)); });
  SetDirectory(QDir::currentPath());
}

QString DirectoryListBox::Directory() const { return QDir::toNativeSeparators(directory_); }

QString DirectoryListBox::PathOf(const QListWidgetItem* item) {
  return QDir::toNativeSeparators(item->data(Qt::UserRole).toString());
}

void DirectoryListBox::SetDirectory(const QString& path) {
  const QString folder = QDir::cleanPath(QDir(path).absolutePath());
  if (folder == directory_) return;
  directory_ = folder;
  FolderEntries entries = ReadFolder(directory_);
  Fill(entries.folders);
  if (files_)
    files_->ShowFolder(directory_, entries.files);
  else
    unclaimedFiles_ = std::move(entries.files);
  emit DirectoryChanged(Directory());
}

// The file list takes the reading made before it was linked.
void DirectoryListBox::SetFileList(FileListBox* files) {
  files_ = files;
  files_->SetDirList(this);
  files_->ShowFolder(directory_, std::exchange(unclaimedFiles_, {}));
}

void DirectoryListBox::Fill(const QStringList& subFolders) {
  clear();
  // The path from the root down: each line one step further in.
  QStringList ancestors;
  for (QDir dir(directory_);; ) {
    ancestors.prepend(dir.absolutePath());
    if (dir.isRoot() || !dir.cdUp()) break;
  }
  int depth = 0;
  for (const QString& folder : ancestors) {
    const QString name = QDir(folder).isRoot() ? QDir::toNativeSeparators(folder) : QDir(folder).dirName();
    auto* line = new QListWidgetItem(QString(2 * depth++, ' ') + name, this);
    line->setData(Qt::UserRole, folder);
  }
  for (const QString& name : SortedByName(subFolders)) {
    auto* line = new QListWidgetItem(QString(2 * depth, ' ') + name, this);
    line->setData(Qt::UserRole, JoinPath(directory_, name));
  }
  setCurrentRow(ancestors.size() - 1);
}
