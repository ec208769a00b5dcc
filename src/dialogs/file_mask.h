#pragma once

#include <QString>

// Whether a file name matches a mask such as "*.exe", ignoring letter case.
// "*.*" matches every name, with or without a dot, as file dialogs have it.
bool MatchesMask(const QString& name, const QString& mask);

// A folder and a name, both in Qt's "/" form, joined by one "/", also when
// the folder is a root that ends with one already.
QString JoinPath(const QString& folder, const QString& name);
