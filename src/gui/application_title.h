#pragma once

#include <QString>

// The application's title: the caption of its reports and message boxes.
namespace Application {

// Before a title is set: the executable's file name without its folder and
// without everything from its first full stop, every letter after the first
// in lower case.
QString Title();
void SetTitle(const QString& title);
QString DefaultTitle(const QString& executablePath);

}  // namespace Application
