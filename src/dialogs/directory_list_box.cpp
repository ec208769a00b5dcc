/*
 * Each change of folder passes through SetDirectory, which reads the folder once and shares the
 * result: sub-folders fill this list, plain files go to the linked file list or wait until one is
 * linked. The signal comes last, when the lists have already been handed the new folder. Lines
 * carry their full path as item data, so navigation does not depend on the text shown.
 */
#include "dialogs/directory_list_box.h"

#include <QDir>
#include <QKeyEvent>
#include <utility>

#include "dialogs/file_list_box.h"
#include "dialogs/file_mask.h"
#include "dialogs/folder_entries.h"
#include "dialogs/indented_lines.h"

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentedLines(this));
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { SetDirectory(PathOf(item)); });
  // No file list is linked yet, so this first reading leaves its files in unclaimedFiles_.
  SetDirectory(QDir::currentPath());
}

QString DirectoryListBox::Directory() const { return QDir::toNativeSeparators(directory_); }

QString DirectoryListBox::PathOf(const QListWidgetItem* item) {
  return QDir::toNativeSeparators(item->data(Qt::UserRole).toString());
}

void DirectoryListBox::SetDirectory(const QString& path) {
  const QString folder = QDir::cleanPath(QDir(path).absolutePath());
  // Choosing the current folder again neither rereads it nor emits the signal. The first call gets
  // past this because directory_ starts empty.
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

// Return enters the current line's folder, as a double-click does, instead
// of reaching the dialog's default button.
void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    // PathOf returns a string of its own, which outlives the item that Fill deletes while the path
    // is in use.
    SetDirectory(PathOf(currentItem()));
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

// The file list takes the reading made before it was linked.
void DirectoryListBox::SetFileList(FileListBox* files) {
  files_ = files;
  files_->SetDirList(this);
  // The exchange empties the store, so these names are handed over only once; `files` must not be
  // null.
  files_->ShowFolder(directory_, std::exchange(unclaimedFiles_, {}));
}

void DirectoryListBox::Fill(const QStringList& subFolders) {
  clear();
  // The path from the root down: each line one step further in.
  QStringList ancestors;
  // Climbs from the current folder and prepends each parent, so the root ends up first. A failing
  // cdUp also ends the climb, which would otherwise not finish.
  for (QDir dir(directory_);; ) {
    ancestors.prepend(dir.absolutePath());
    if (dir.isRoot() || !dir.cdUp()) break;
  }
  int depth = 0;
  for (const QString& folder : ancestors) {
    // dirName is empty for a root, so the root shows its path instead.
    const QString name = QDir(folder).isRoot() ? QDir::toNativeSeparators(folder) : QDir(folder).dirName();
    auto* line = new QListWidgetItem(name, this);
    line->setData(Qt::UserRole, folder);
    line->setData(IndentedLines::kDepthRole, depth++);
  }
  // For /home/work the lines "/", "home" and "work" have depths 0, 1 and 2, and the sub-folders
  // all get 3.
  for (const QString& name : SortedByName(subFolders)) {
    auto* line = new QListWidgetItem(name, this);
    line->setData(Qt::UserRole, JoinPath(directory_, name));
    line->setData(IndentedLines::kDepthRole, depth);
  }
  // The last ancestor is the current folder itself: row 2 in that example.
  setCurrentRow(ancestors.size() - 1);
}
