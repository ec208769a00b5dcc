#!/usr/bin/env bash
# The end of a Windows session under Wine (wineboot --end-session sends
# WM_QUERYENDSESSION and WM_ENDSESSION to every window): the program ends as
# Exit ends it, the main window's placement stored, with exit code 0.
#   wine_session_end_test.sh KESTRIVANE_EXE
set -euo pipefail
source "$(dirname "$0")/wine_session.sh"
require_tools wine wineserver wineboot Xvfb trayer openbox xdotool xwininfo wmctrl bc

start_x_server
start_window_manager
start_wine_tray_host
start_wine
install_windows_program "$1"
write_settings kv-none
start_windows_program "$program"

placement_file() { find "$WINEPREFIX/drive_c/users" -name window-placement.ini 2>/dev/null | head -n 1; }
stored() { sed -n 's/^Left=//p; s/^Top=//p' "$(placement_file)" 2>/dev/null | tr -d '\r' | tr '\n' ' ' | sed 's/ $//'; }

# The balloon's tail lies over the icon until it closes.
wait_until 15 wine_balloon_gone "$desktop" || fail "the balloon did not close"
# Moves the main window to $1 $2 on the screen.
move_window() {
  local window
  window=$(main_window "$kestrivane")
  xdotool windowmove "$window" "$1" "$2"
  sleep 0.5
}

# The placement is stored in Windows' terms, the position of the inside:
# the close box stores the one from which the test measures.
double_click_icon "$desktop"
wait_until 5 window_shown "$kestrivane" || fail "a double-click did not show the main window"
move_window 210 170
wmctrl -i -c "$(main_window "$kestrivane")"
wait_until 5 eval '[ -n "$(placement_file)" ]' || fail "the close box stored no placement"
read -r left top <<<"$(stored)"
double_click_icon "$desktop"
wait_until 5 window_shown "$kestrivane" || fail "a double-click did not show the main window again"
move_window 290 230

echo "the session ends"
timeout 60 wine wineboot --end-session || fail "wineboot --end-session failed"
wait_until 20 has_ended "$kestrivane" || fail "the session's end did not end the program"
status=0
wait "$kestrivane" || status=$?
[ "$status" -eq 0 ] || fail "the session's end ended the program with $status"
[ "$(stored)" = "$((left + 80)) $((top + 60))" ] ||
  fail "stored $(stored) for a window moved by 80 60 from where the close box stored $left $top"
echo "the end of a Windows session ends the program as Exit does, its placement stored"
