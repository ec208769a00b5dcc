/*
 * Lists the mounted roots and keeps the box and the linked folder list in step both ways: a choice
 * here moves the folder list, and the folder list's signal selects the matching drive here. Each
 * entry shows the native spelling and keeps Qt's "/" form as its data, which the path comparisons
 * use.
 */
#include "dialogs/drive_combo_box.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "dialogs/directory_list_box.h"
#include "platform/files/drive_folder.h"

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
  // Added in case the volumes leave it out; removeDuplicates drops it when they do not.
  roots << QDir::rootPath();
  roots.removeDuplicates();
  roots.sort(Qt::CaseInsensitive);
  for (const QString& root : roots) addItem(QDir::toNativeSeparators(root), root);
  // activated fires for the user's choice but not for setCurrentIndex, so ShowDriveOf does not
  // send the folder list elsewhere.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (folders_) folders_->SetDirectory(FolderToOpen(itemData(index).toString()));
  });
}

void DriveComboBox::SetDirList(DirectoryListBox* folders) {
  folders_ = folders;
  connect(folders_, &DirectoryListBox::DirectoryChanged, this, [this](const QString& path) { ShowDriveOf(path); });
  ShowDriveOf(folders_->Directory());
}

QString DriveComboBox::DriveOf(const QString& path) const {
  const QString target = QDir::fromNativeSeparators(path);
  QString best;
  for (int i = 0; i < count(); ++i) {
    const QString root = itemData(i).toString();
    // The added slash keeps /mnt from holding /mnt2/a. For /mnt/usb/a both "/" and /mnt/usb hold
    // the path, and the longer one wins.
    const bool holds = target == root || target.startsWith(root.endsWith('/') ? root : root + '/');
    if (holds && root.size() > best.size()) best = root;
  }
  return QDir::toNativeSeparators(best);
}

// A path that no listed root holds gives an empty name, which is not found, and the box then shows
// no drive.
void DriveComboBox::ShowDriveOf(const QString& path) { setCurrentIndex(findText(DriveOf(path))); }

// On POSIX the working folder lies on one drive only; on any drive it may
// have been removed since.
QString DriveComboBox::FolderToOpen(const QString& root) const {
  const QString drive = QDir::toNativeSeparators(root);
  const QString folder = QString::fromStdString(platform::CurrentFolderOnDrive(drive.toStdString()));
  // With the working folder on a volume mounted at /home, choosing "/" opens "/" itself, since
  // DriveOf places that folder on the other drive.
  return !folder.isEmpty() && DriveOf(folder) == drive && QFileInfo(folder).isDir() ? folder : root;
}
