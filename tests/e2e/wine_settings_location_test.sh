#!/usr/bin/env bash
# Where the real kestrivane.exe keeps its settings under Wine, shown by
# --help and by what OK in its Options dialog writes: beside the exe when a
# portable copy's file there can be written, else the user's own
# %APPDATA%\kestrivane\kestrivane.ini, as when the exe's folder is one the
# user may not write (Program Files). Wine runs as root here, so that folder
# is a read-only bind mount, in a mount namespace of the test's own in which
# the whole test, Wine's server with it, runs.
#   wine_settings_location_test.sh KESTRIVANE_EXE TEST_SERVICE_EXE
set -euo pipefail
if [ -z "${KESTRIVANE_OWN_MOUNTS:-}" ]; then
  exec env KESTRIVANE_OWN_MOUNTS=1 unshare --mount --propagation private "$0" "$@"
fi
source "$(dirname "$0")/wine_session.sh"
require_tools wine wineserver wineboot winepath Xvfb trayer openbox xdotool xwininfo xprop import bc

exe=$1
test_service=$2

start_x_server
start_window_manager
start_wine_tray_host
start_wine
install_test_service kv-e2e "$test_service" 0 0
install_test_service kv-e2e-picked "$test_service" 0 0
install_windows_program "$exe"
portable="$work/program/kestrivane.ini"
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
user_file_windows="$appdata\\kestrivane\\kestrivane.ini"
user_file="$(winepath -u "$appdata" 2>/dev/null)/kestrivane/kestrivane.ini"
[ -n "$appdata" ] && [ -d "$(dirname "$(dirname "$user_file")")" ] || fail "no %APPDATA% folder: \"$appdata\""

# The settings file that --help names.
help_names() { wine "$program" --help 2>/dev/null | tr -d '\r' | grep -qxF "Settings file: $1"; }
stored_name() { tr -d '\r' <"$1" 2>/dev/null | sed -n 's/^name=//p'; }
stored_name_is() { [ "$(stored_name "$1")" = "$2" ]; }

# Starts the program, picks kv-e2e-picked in its Options dialog, OK, and
# ends it with Exit.
pick_a_service_with_ok() {
  start_windows_program "$program"
  # The balloon's tail lies over the icon until it closes.
  wait_until 15 wine_balloon_gone "$desktop" || fail "the balloon did not close"
  open_wine_tray_menu "$kestrivane" "$desktop"
  xdotool key Down Down Down Down Down Down Return  # Options, below Log
  options=$(wait_for_box "$kestrivane" Options) || fail "no Options dialog"
  timeout 5 xdotool windowfocus --sync "$options" 2>/dev/null || true
  # OK has the focus; two tabs reach the service list, where typing a name
  # picks the entry that starts with it.
  xdotool key Tab Tab
  xdotool type --delay 50 kv-e2e-picked
  xdotool key Return  # OK, the default button
  # A save that fails shows its error first, the one window captioned with
  # the program's title while the main window is hidden; the dialog closes
  # after it.
  error_shown() { box_of "$kestrivane" kestrivane >/dev/null; }
  options_closed() { box_gone "$kestrivane" Options; }
  wait_until 5 eval 'error_shown || options_closed' || fail "OK did not close the Options dialog"
  ! error_shown || fail "OK reported: $(box_text "$(box_of "$kestrivane" kestrivane)")"
  open_wine_tray_menu "$kestrivane" "$desktop"
  menu=$(tray_menu_of "$kestrivane")
  xdotool mousemove --window "$menu" 20 $(($(height_of "$menu") - 12)) click 1  # Exit, the last entry
  confirm=$(wait_for_box "$kestrivane" "Closing program") || fail "Exit asked nothing"
  press_return_in "$confirm"
  wait_until 10 has_ended "$kestrivane" || fail "Exit did not end the program"
  wait "$kestrivane" || fail "Exit ended the program with $?"
}

echo "no file beside the exe: the user's own"
help_names "$user_file_windows" || fail "--help does not name $user_file_windows: $(wine "$program" --help 2>&1)"

echo "a portable copy's file, which can be written, wins"
write_settings kv-e2e
help_names "$(winepath -w "$portable")" || fail "--help does not name the portable file: $(wine "$program" --help 2>&1)"
pick_a_service_with_ok
stored_name_is "$portable" kv-e2e-picked || fail "the portable file names \"$(stored_name "$portable")\""
[ ! -e "$user_file" ] || fail "a save beside the exe also wrote $user_file"

echo "the exe's folder read-only: the user's own, the file beside the exe untouched"
write_settings kv-e2e
cp "$portable" "$work/portable.ini"
mount --bind "$work/program" "$work/program"
# Unmounted before $work is removed; Wine's server, which may hold it, first.
trap 'stop_wine; umount "$work/program"; stop_started' EXIT
mount -o remount,bind,ro "$work/program"
touch "$portable" 2>/dev/null && fail "the read-only mount can be written"
help_names "$user_file_windows" || fail "--help does not name $user_file_windows: $(wine "$program" --help 2>&1)"
pick_a_service_with_ok
stored_name_is "$user_file" kv-e2e-picked || fail "the user's file names \"$(stored_name "$user_file")\""
cmp -s "$portable" "$work/portable.ini" || fail "the file beside the exe changed"
echo "the settings go beside the exe when they can be written there, else to %APPDATA%\\kestrivane"
