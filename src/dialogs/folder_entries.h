#pragma once

#include <QStringList>

// One reading of a folder, shared by the folder list and the file list so
// that a big folder is read once when both move to it: its sub-folders and
// its plain files, without hidden or system entries, "." or "..", in the
// order the system gives them.
struct FolderEntries {
  QStringList folders;
  QStringList files;
};

FolderEntries ReadFolder(const QString& folder);

// Name order ignoring letter case, as QDir sorts by Name | IgnoreCase: by the
// names in lower case; names that differ only in case, upper case first.
QStringList SortedByName(const QStringList& names);
