#pragma once

#include <QString>
#include <functional>

#include "platform/exception.h"

// The program body: one copy per logon session, the application set up hidden
// with the main window, the message loop, and the report of what escapes.

// The refused second start's text, which sends the person where this
// desktop shows the running copy; a carriage return breaks the line.
QString RefusalText();

// Tells the user that another copy runs; returns when the box is closed.
void RefuseSecondStart();

// The top-level report's text for an error that escaped the set-up.
QString TopLevelReportText(const Exception& error);

// Runs `steps`; an Exception that escapes them is shown in the top-level
// report, and whichever button is pressed the body ends. Other errors pass on.
void RunUnderTopLevelHandler(const std::function<void()>& steps);

// The tray program (main.cpp answers scripts before it); the process exit
// code, 0 on every path.
int RunProgram(int argc, char** argv);
