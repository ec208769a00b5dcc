#!/usr/bin/env bash
# The real program's notices of a service that goes down by itself, on the
# sandboxed systemd, through a real notification server (dunst) on a private
# session bus; each notice's text is read from the bus. A fresh program for
# each case, so that no case waits out another's quiet time.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
start_sandbox
start_x_server
start_window_manager
start_tray_host

start_notification_server
icon_is() { [ "$(icon_colour_of "$kestrivane")" = "$1" ]; }

# Starts the unit from outside and a program watching it, once it shows it running.
watch_running() {
  unit StartUnit "$1.service"
  wait_until 15 unit_is "$1.service" active || fail "$1 did not start"
  printf '[service]\nname=%s\n' "$1" >"$work/program/kestrivane.ini"
  start_program
  wait_until 5 icon_is green || fail "$1 not shown running"
}
stop_program() {
  kill "$kestrivane"
  wait "$kestrivane" 2>/dev/null || true
}
# After $1 notices, the next one says $2.
expect_notice() {
  wait_until 10 has_notices $(($1 + 1)) || fail "no notice; wanted \"$2\""
  [ "$(notices | sed -n "$(($1 + 1))p")" = "$2" ] || fail "notice \"$(notices | sed -n "$(($1 + 1))p")\", wanted \"$2\""
}

echo "kill -9 of the postmaster; a click on the notice shows the window"
watch_running kv-postgresql
before=$(notice_count)
kill -KILL "$(main_process_of kv-postgresql.service)"
expect_notice "$before" "kv-postgresql stopped: killed by signal KILL"
dunst_window() { xdotool search --onlyvisible --class Dunst 2>/dev/null | head -n 1 | grep .; }
wait_until 5 dunst_window >/dev/null || fail "dunst shows no notice"
xdotool mousemove --window "$(dunst_window)" 10 10 click 1
wait_until 5 window_shown "$kestrivane" || fail "a click on the notice did not show the main window"
stop_program

echo "an exit status"
watch_running kv-exits
before=$(notice_count)
kill -USR1 "$(main_process_of kv-exits.service)"
expect_notice "$before" "kv-exits stopped: exited with status 3"
stop_program

echo "a crash that systemd restarts by itself"
watch_running kv-restarts
before=$(notice_count)
kill -KILL "$(main_process_of kv-restarts.service)"
expect_notice "$before" "kv-restarts stopped: killed by signal KILL"
wait_until 15 unit_is kv-restarts.service active || fail "systemd did not restart kv-restarts"
stop_program
unit StopUnit kv-restarts.service

echo "a stop from outside"
watch_running kv-postgresql
before=$(notice_count)
unit StopUnit kv-postgresql.service
expect_notice "$before" "kv-postgresql stopped"
stop_program

# The next notice after the program's own Stop is that of a later kill: a
# notice of the Stop would have come first.
echo "the program's own Stop tells nothing"
watch_running kv-postgresql
before=$(notice_count)
open_tray_menu "$kestrivane"
xdotool key Down Down Return  # Stop
press_return_in "$(wait_for_box "$kestrivane" kestrivane)" || fail "no result box after Stop"
wait_until 5 icon_is red || fail "not red after Stop"
unit StartUnit kv-postgresql.service
wait_until 15 icon_is green || fail "not green after a start from outside"
kill -KILL "$(main_process_of kv-postgresql.service)"
expect_notice "$before" "kv-postgresql stopped: killed by signal KILL"
stop_program
echo "every notice says what happened, and the program's own Stop none"
