#pragma once

#include <string>

#include "platform/exception.h"

// Starting a program when the user logs in: on Linux an XDG autostart entry,
// ~/.config/autostart/NAME.desktop; on Windows a value NAME of the per-user
// Run key, HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
namespace platform {

class EAutostartException : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EAutostartException"; }
};

// What starts at login.
struct AutostartEntry {
  std::string name;     // the program's name: names the entry, and its icon on Linux
  std::string program;  // the executable's full path
};

// Whether the user's login starts the program of that name: its entry is
// there and not switched off (Linux: Hidden=true, or GNOME's
// X-GNOME-Autostart-enabled=false). Read anew on every call.
bool StartsAtLogin(const std::string& name);

// Adds the entry (replacing one of the same name) or removes it. Raises
// EAutostartException "Unable to write to <where>" or "Unable to remove
// <where>" when that fails.
void SetStartAtLogin(const AutostartEntry& entry, bool on);

}  // namespace platform
