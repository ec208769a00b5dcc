#!/usr/bin/env bash
# Exit with a window placement that cannot be written, the watched unit
# running: the error report of the failed write comes while the main window
# is taken down, and behind it the tray icon keeps the look it had, the
# status monitor stopped, also when the unit stops meanwhile; OK ends the
# program with exit code 0.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

watch_running_postgres_in_a_session "$1"

# The placement's folder read-only in a mount namespace of the program's own:
# the tests run as root, whom no file mode stops.
placement_folder="$work/config/kestrivane"
mkdir -p "$placement_folder"
start unshare --mount --propagation private sh -c \
  'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$placement_folder" "$program"
kestrivane=$last_pid
wait_until 10 has_docked_icon "$kestrivane" || fail "no tray icon: $(x_session_report)"
dismiss_balloon "$kestrivane"
icon_is() { [ "$(icon_colour_of "$kestrivane")" = "$1" ]; }
wait_until 5 icon_is green || fail "not green for the running unit, but $(icon_colour_of "$kestrivane")"

echo "Exit with the window shown, so that its placement is due"
show_window "$kestrivane"
open_tray_menu "$kestrivane"
xdotool key Up Return
confirm=$(wait_for_box "$kestrivane" "Closing program") || fail "Exit asked nothing"
press_return_in "$confirm"
report=$(wait_for_box "$kestrivane" kestrivane) || fail "no error report for the placement that cannot be written"

echo "behind the report the display follows the unit no more"
# The status monitor stops before the window is taken down: a tick would
# show a stop on a window whose parts are partly gone.
unit StopUnit kv-postgresql.service
wait_until 10 unit_is kv-postgresql.service inactive || fail "the unit did not stop"
program_ended() { ! kill -0 "$kestrivane" 2>/dev/null; }
display_changed() { program_ended || ! icon_is green; }
# Five ticks' time, for a tick to come late on a busy machine.
if wait_until 5 display_changed; then
  ! program_ended || fail "the program died behind its error report"
  fail "the icon turned $(icon_colour_of "$kestrivane") behind the error report"
fi
box_of "$kestrivane" kestrivane >/dev/null || fail "the error report went by itself"
press_return_in "$report"
status=0
wait "$kestrivane" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status after the error report"
[ ! -e "$placement_folder/window-placement.ini" ] || fail "a placement was written into the read-only folder"
echo "a failed write of the placement at Exit leaves the display as it was, and the program ends with 0"
