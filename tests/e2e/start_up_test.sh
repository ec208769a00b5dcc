#!/usr/bin/env bash
# The real program at start-up: nothing but the blue tray icon and its
# balloon, the icon docking as soon as a tray host appears, and a second copy
# refused with its warning, ending with exit code 0 without reading the
# settings or calling the system bus while the first runs on.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
printf '[service]\nname=postgresql\n' >"$work/program/kestrivane.ini"
start_x_server

# No tray host yet: the program waits for one.
start "$program"
early=$last_pid
wait_until 10 holds_lock "$early" || fail "the program did not take its guard"
sleep 1
kill -0 "$early" || fail "the program ended without a tray host"
! has_docked_icon "$early" || fail "an icon docked with no tray host"
start_tray_host
wait_until 10 has_docked_icon "$early" || fail "the icon did not dock when a tray host appeared"
kill "$early"
wait "$early" || true

# A start with the tray host running.
start "$program"
first=$last_pid
wait_until 10 has_docked_icon "$first" || fail "no tray icon: $(x_session_report)"
! tray_menu_open "$first" || fail "a tray menu is seen where none is open"
# Blue until the first tick, a second after start, reads a state; a docked
# icon may take a moment to be drawn.
icon_is() { [ "$(dominant_colour "$(docked_icon_of "$first")")" = "$1" ]; }
wait_until 0.7 icon_is blue || fail "the tray icon is not blue at start, but $(dominant_colour "$(docked_icon_of "$first")")"
wait_until 5 has_balloon "$first" || fail "no start-up balloon"
wait_until 5 icon_is grey || fail "the icon did not turn grey for a service it cannot read"
window_hidden "$first" || fail "the main window is shown at start-up"

# A second copy in the same session.
# LeakSanitizer, when the program has it, cannot work under strace.
start env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -qq -e trace=open,openat,connect \
  -o "$work/second.trace" "$program"
second=$last_pid
wait_until 10 pgrep -P "$second" >/dev/null || fail "strace did not start the second copy"
second_program=$(pgrep -P "$second")
box=$(wait_for_box "$second_program" "kestrivane Warning") ||
  fail "no warning box from the second copy"
for w in $(visible_windows "$second_program"); do
  [ "$w" = "$box" ] || fail "the second copy shows more than its warning"
done
press_return_in "$box"
status=0
wait "$second" || status=$?
[ "$status" -eq 0 ] || fail "the second copy ended with $status"
grep -q 'libQt6Widgets' "$work/second.trace" || fail "strace saw nothing of the second copy"
! grep -q 'kestrivane\.ini' "$work/second.trace" || fail "the second copy read the settings"
grep -q 'connect(.*X11-unix' "$work/second.trace" || fail "strace saw no connection of the second copy"
system_bus="${DBUS_SYSTEM_BUS_ADDRESS#unix:path=}"
! grep -qF "sun_path=\"$system_bus\"" "$work/second.trace" || fail "the second copy called the system bus"
kill -0 "$first" || fail "the first copy did not survive the second start"
has_docked_icon "$first" || fail "the first copy lost its icon"

# A double-click on the icon shows the main window, another hides it.
icon=$(docked_icon_of "$first")
xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 100 1
wait_until 5 window_shown "$first" || fail "a double-click did not show the main window"
xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 100 1
wait_until 5 window_hidden "$first" || fail "a second double-click did not hide the main window"

# The middle button's double-click does the same; a single click nothing.
xdotool mousemove --window "$icon" 10 10 click 2
sleep 1
window_hidden "$first" || fail "a single middle click showed the main window"
xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 100 2
wait_until 5 window_shown "$first" || fail "a middle double-click did not show the main window"
xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 100 2
wait_until 5 window_hidden "$first" || fail "a second middle double-click did not hide the main window"

# Exit from the tray menu, confirmed with Return (Yes is the default).
open_tray_menu "$first"
xdotool key Up Return
confirm=$(wait_for_box "$first" "Closing program") ||
  fail "Exit asked nothing"
press_return_in "$confirm"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "Exit ended the program with $status"
! xwininfo -id "$icon" >/dev/null 2>&1 || fail "the icon stayed in the tray"
echo "start-up, second start, show and hide, and Exit behave"
