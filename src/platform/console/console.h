#pragma once

// Where a program started from a command line writes. A Windows program of
// the GUI subsystem gets no console of its own, and standard output only
// when its starter hands it one (a redirection, a pipe); elsewhere the
// process's own standard output and error serve as they are.
namespace platform {

// Writes standard output and error that have nowhere to go to the console
// of the process that started this one, when it has one.
void UseStartersConsole();

}  // namespace platform
