/*
 * Reads a folder in one pass, split by kind, and leaves sorting as a separate step on the names.
 */
#include "dialogs/folder_entries.h"

#include <QDirIterator>
#include <algorithm>
#include <utility>
#include <vector>

FolderEntries ReadFolder(const QString& folder) {
  FolderEntries entries;
  for (QDirIterator entry(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot); entry.hasNext();) {
    entry.next();
    (entry.fileInfo().isDir() ? entries.folders : entries.files) << entry.fileName();
  }
  return entries;
}

QStringList SortedByName(const QStringList& names) {
  // Each name is lowered once, not at every comparison; the original, as second half of the pair,
  // breaks ties, so "A.txt" comes before "a.txt".
  std::vector<std::pair<QString, QString>> keyed;
  keyed.reserve(names.size());
  for (const QString& name : names) keyed.emplace_back(name.toLower(), name);
  std::sort(keyed.begin(), keyed.end());
  QStringList sorted;
  sorted.reserve(names.size());
  for (auto& [key, name] : keyed) sorted << std::move(name);
  return sorted;
}
