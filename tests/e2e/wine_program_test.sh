#!/usr/bin/env bash
# The real kestrivane.exe under Wine, on a virtual X server with a tray host,
# watching a real test service of Wine's Service Control Manager, used with
# the mouse and keyboard as a person would. It saves screenshots of the main
# window, the tray menu, the Options dialog and the About dialog into
# $KESTRIVANE_SCREENSHOTS (default: screenshots beside the exe).
#   wine_program_test.sh KESTRIVANE_EXE TEST_SERVICE_EXE WINDOW_STYLES_EXE
set -euo pipefail
source "$(dirname "$0")/wine_session.sh"
require_tools wine wineserver wineboot winepath Xvfb trayer openbox xdotool xwininfo xprop import bc

exe=$1
test_service=$2
window_styles=$3
shots=${KESTRIVANE_SCREENSHOTS:-$(dirname "$exe")/screenshots}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
shoot() { import -window root "$shots/$1.png"; echo "  $shots/$1.png: $2"; }
# Whether the window captioned $1 offers only a close box: no minimise or
# maximise box (WS_MINIMIZEBOX, WS_MAXIMIZEBOX) and no sizing frame
# (WS_THICKFRAME).
only_close_box() {
  local style
  style=$(wine "$window_styles" "$1" 2>/dev/null | tr -d '\r' | head -n 1) || return 1
  [ -n "$style" ] && (((0x$style & 0x70000) == 0))
}

start_x_server
start_window_manager
start_wine_tray_host
start_wine
# Half a second pending each way, so that Start and Stop must wait.
install_test_service kv-e2e "$test_service" 500 500
install_test_service kv-e2e-picked "$test_service" 0 0
install_windows_program "$exe"
write_settings kv-e2e

start_windows_program "$program"
icon_is() { [ "$(icon_colour_of "$desktop")" = "$1" ]; }

echo "the start-up balloon shows and goes"
wait_until 10 wine_balloon_shown "$desktop" || fail "no start-up balloon"
# The balloon's tail lies over the icon: the colour checks and the clicks
# on the icon wait until it closes, ten seconds after it opened.
wait_until 15 wine_balloon_gone "$desktop" || fail "the balloon did not close"

echo "the icon follows the service, started and stopped from outside"
wait_until 3 icon_is red || fail "not red for a stopped service"
wine_sc start kv-e2e >/dev/null
wait_until 10 service_is kv-e2e RUNNING || fail "the service did not start"
wait_until 2 icon_is green || fail "not green within two seconds of the service running"
wine_sc stop kv-e2e >/dev/null
wait_until 10 service_is kv-e2e STOPPED || fail "the service did not stop"
wait_until 2 icon_is red || fail "not red within two seconds of the service stopping"
# The stop from outside brings a notice in the shell's balloon, whose tail
# would take the clicks meant for the icon.
wait_until 10 wine_balloon_shown "$desktop" || fail "no notice of the stop from outside"
wait_until 15 wine_balloon_gone "$desktop" || fail "the notice's balloon did not close"

echo "Start and Stop from the tray menu"
open_wine_tray_menu "$kestrivane" "$desktop"
# The icon's tooltip would cover the menu's last entry.
xdotool mousemove 0 0
sleep 1
shoot 2-tray-menu "the tray menu"
xdotool key Down Return  # Start
wait_until 5 tray_menu_closed "$kestrivane" || fail "the menu stayed open"
box=$(wait_for_box "$kestrivane" kestrivane) || fail "no result box after Start"
service_is kv-e2e RUNNING || fail "Start left the service $(service_state kv-e2e)"
press_return_in "$box"
wait_until 2 icon_is green || fail "not green after Start"
open_wine_tray_menu "$kestrivane" "$desktop"
xdotool key Down Down Return  # Stop
wait_until 5 tray_menu_closed "$kestrivane" || fail "the menu stayed open"
box=$(wait_for_box "$kestrivane" kestrivane) || fail "no result box after Stop"
service_is kv-e2e STOPPED || fail "Stop left the service $(service_state kv-e2e)"
press_return_in "$box"
wait_until 2 icon_is red || fail "not red after Stop"

echo "a double-click on the icon shows the main window, another hides it"
double_click_icon "$desktop"
wait_until 5 window_shown "$kestrivane" || fail "a double-click did not show the main window"
sleep 0.5  # let it paint
shoot 1-main-window "the main window, shown by a double-click on the icon"
only_close_box kestrivane || fail "the main window offers more than a close box"
double_click_icon "$desktop"
wait_until 5 window_hidden "$kestrivane" || fail "a second double-click did not hide the main window"
middle_double_click_icon() { xdotool mousemove --window "$(docked_icon_of "$desktop")" 10 10 click --repeat 2 --delay 100 2; }
middle_double_click_icon
wait_until 5 window_shown "$kestrivane" || fail "a middle double-click did not show the main window"
middle_double_click_icon
wait_until 5 window_hidden "$kestrivane" || fail "a second middle double-click did not hide the main window"

echo "the Options dialog lists the services and stores a pick"
open_wine_tray_menu "$kestrivane" "$desktop"
xdotool key Down Down Down Down Down Down Return  # Options, below Log
options=$(wait_for_box "$kestrivane" Options) || fail "no Options dialog"
sleep 0.5
shoot 3-options "the Options dialog, the watched service preselected"
only_close_box Options || fail "the Options dialog offers more than a close box"
timeout 5 xdotool windowfocus --sync "$options" 2>/dev/null || true
# OK has the focus; two tabs reach the service list, where typing a name
# picks the entry that starts with it.
xdotool key Tab Tab
xdotool type --delay 50 kv-e2e-picked
xdotool key Return  # OK, the default button
options_closed() { box_gone "$kestrivane" Options; }
wait_until 5 options_closed || fail "OK did not close the Options dialog"
stored=$(tr -d '\r' <"$work/program/kestrivane.ini" | sed -n 's/^name=//p')
[ "$stored" = kv-e2e-picked ] || fail "the settings file names \"$stored\", not the picked service"

echo "the About dialog"
open_wine_tray_menu "$kestrivane" "$desktop"
xdotool key Up Up Return  # About
about=$(wait_for_box "$kestrivane" About) || fail "no About dialog"
sleep 0.5
shoot 4-about "the About dialog"
only_close_box About || fail "the About dialog offers more than a close box"
press_return_in "$about"
about_closed() { box_gone "$kestrivane" About; }
wait_until 5 about_closed || fail "OK did not close the About dialog"

echo "a second start is refused"
start wine "$program" >"$work/second.log" 2>&1
second=$last_pid
warning=$(wait_for_box "$second" "kestrivane Warning") || fail "no warning box from the second start"
press_return_in "$warning"
status=0
wait_until 10 has_ended "$second" || fail "the second process did not end"
wait "$second" || status=$?
[ "$status" -eq 0 ] || fail "the second process ended with $status"
! has_ended "$kestrivane" || fail "the first copy did not survive the second start"
wine_icon_docked "$desktop" || fail "the first copy lost its icon"

echo "Exit from the tray menu"
icon=$(docked_icon_of "$desktop")
open_wine_tray_menu "$kestrivane" "$desktop"
# Right after a refused second start, which took the foreground, Wine
# often gives the running copy's tray menu no keys (half the time, though
# the program asks for the foreground as its menu opens; 7 times in 8
# before it did), so the mouse picks Exit, the menu's last entry.
menu=$(tray_menu_of "$kestrivane")
xdotool mousemove --window "$menu" 20 $(($(height_of "$menu") - 12)) click 1
confirm=$(wait_for_box "$kestrivane" "Closing program") || fail "Exit asked nothing"
only_close_box "Closing program" || fail "Exit's question offers more than a close box"
press_return_in "$confirm"  # Yes, the default button
wait_until 10 has_ended "$kestrivane" || fail "Exit did not end the program"
status=0
wait "$kestrivane" || status=$?
# wine exits with the Windows exit code, cut to its low eight bits.
[ "$status" -eq 0 ] || fail "Exit ended the program with $status"
! xwininfo -id "$icon" >/dev/null 2>&1 || fail "the icon stayed in the tray"
echo "the real program under Wine follows, starts and stops the real service, stores a pick and ends with 0"
