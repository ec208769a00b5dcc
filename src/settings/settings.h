#pragma once

#include <string>

// The program's title. The program body gives it to the application, and the
// settings file is named after it.
inline constexpr char APPLICATION_TITLE[] = "kestrivane";

// Stands for a setting that the settings file lacks.
inline constexpr char NOT_SET[] = "N/A";

// The watched service's name, or "N/A".
extern std::string ServiceName;
// The file that the Admin command opens: a full path, "" or "N/A".
extern std::string AdminPath;
// The running executable's folder, ending with the path separator; set before
// the program body runs and never changed by the program.
extern std::string ProgramDir;

// The settings file, named after the application title with ".ini": in
// ProgramDir when it is there (a portable copy, a build folder) and, on
// Windows, may be written; else the user's own (Linux:
// ~/.config/kestrivane/kestrivane.ini; Windows:
// %APPDATA%\kestrivane\kestrivane.ini).
std::string SettingsFile();

// The file in ProgramDir that a portable copy uses, and whether it is there
// (in use or, on Windows when it cannot be written, passed over).
std::string PortableSettingsFile();
bool PortableSettingsFileExists();

// Reads ServiceName and AdminPath from the settings file, "N/A" for what it
// lacks. Never raises and never creates or changes the file.
void LoadSettings();

// Writes ServiceName and AdminPath in one replace of the settings file, so
// that no reader, other copy or kill ever sees one without the other.
// Raises EIniFileException when the write fails; the file is then as it was.
void SaveSettings();
