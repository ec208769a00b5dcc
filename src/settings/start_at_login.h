#pragma once

// Whether the user's login starts this program (the running executable),
// read anew on every call.
bool ProgramStartsAtLogin();

// Adds or removes the login entry of the running executable. Raises
// EAutostartException "Unable to write to <where>" or "Unable to remove
// <where>" when that fails.
void SetProgramStartsAtLogin(bool on);
