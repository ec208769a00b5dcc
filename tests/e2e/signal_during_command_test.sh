#!/usr/bin/env bash
# A desktop session's end while Start waits for the watched unit: the
# program is not taken down under the command. It ends once the start has
# been seen through, as Exit ends it: the placement stored, exit code 0.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
start_sandbox
printf '[service]\nname=kv-postgresql\n' >"$work/program/kestrivane.ini"
placement="$work/config/kestrivane/window-placement.ini"
start_x_server
start_window_manager
start_tray_host
start_program

icon_is() { [ "$(icon_colour_of "$kestrivane")" = "$1" ]; }
inside_of() { xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' ' | sed 's/ $//'; }
stored() { sed -n 's/^Left=//p; s/^Top=//p' "$placement" 2>/dev/null | tr -d '\r' | tr '\n' ' ' | sed 's/ $//'; }
# The command's wait: the program's main thread sleeps between its reads of
# the state (clock_nanosleep or nanosleep), where its event loop would poll.
in_the_wait() {
  local call
  read -r call _ <"/proc/$kestrivane/syscall" || return 1
  [ "$call" = 230 ] || [ "$call" = 35 ]
}

wait_until 5 icon_is red || fail "not red for the stopped unit, but $(icon_colour_of "$kestrivane")"
show_window "$kestrivane"
window=$(main_window "$kestrivane")
xdotool windowmove "$window" 333 222
sleep 0.5
place=$(inside_of "$window")

echo "SIGTERM while Start waits"
open_tray_menu "$kestrivane"
xdotool key Down Return  # Start
wait_until 10 in_the_wait || fail "Start did not wait"
kill -TERM "$kestrivane"
status=0
wait "$kestrivane" || status=$?
[ "$status" -eq 0 ] || fail "SIGTERM during Start's wait ended the program with $status"
unit_is kv-postgresql.service active || fail "the program ended before the start it waited for: $(active_state kv-postgresql.service)"
[ "$(stored)" = "$place" ] || fail "the placement is '$(stored)', for a window at $place"
echo "a session's end during a command ends the program once the command is done, as Exit does"
