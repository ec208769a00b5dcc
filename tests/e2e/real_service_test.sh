#!/usr/bin/env bash
# The real program watching a real PostgreSQL unit in a sandboxed systemd,
# used with the mouse and keyboard as a person would, through faults of the
# tray host, the bus, systemd itself and the unit.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
start_sandbox
printf '[service]\nname=kv-postgresql\n' >"$work/program/kestrivane.ini"
start_x_server
start_window_manager
start_tray_host

# The start-up balloon lies over the upper half of the icon for ten seconds
# and would take the first right-click meant for the icon.
start_program
icon_is() { [ "$(icon_colour_of "$kestrivane")" = "$1" ]; }

echo "the icon follows the unit, changed from outside"
wait_until 5 icon_is red || fail "not red for a stopped unit, but $(icon_colour_of "$kestrivane")"
icon_follows_outside_start_and_stop "$kestrivane" 2

echo "Start and Stop from the tray menu"
open_tray_menu "$kestrivane"
xdotool key Down Return  # Start
box=$(wait_for_box "$kestrivane" kestrivane) || fail "no result box after Start"
postgres_accepts ||
  fail "Start did not start PostgreSQL: the box says \"$(box_text "$box")\", the unit is $(active_state kv-postgresql.service)"
press_return_in "$box"
wait_until 2 icon_is green || fail "not green after Start"
open_tray_menu "$kestrivane"
xdotool key Down Down Return  # Stop
box=$(wait_for_box "$kestrivane" kestrivane) || fail "no result box after Stop"
postgres_refuses ||
  fail "Stop did not stop PostgreSQL: the box says \"$(box_text "$box")\", the unit is $(active_state kv-postgresql.service)"
press_return_in "$box"
wait_until 2 icon_is red || fail "not red after Stop"

echo "double-click shows the window, the close box hides it"
show_window "$kestrivane"
window=$(main_window "$kestrivane")
wmctrl -i -c "$window"
wait_until 5 window_hidden "$kestrivane" || fail "the close box did not hide the window"
kill -0 "$kestrivane" || fail "the close box ended the program"

echo "the tray host killed and started again"
kill "$tray_pid"
wait "$tray_pid" 2>/dev/null || true
start_tray_host
wait_until 30 has_docked_icon "$kestrivane" || fail "the icon did not come back to the new tray host: $(x_session_report "$kestrivane")"
wait_until 2 icon_is red || fail "the icon came back without its current picture"

echo "the bus restarted"
# The bus daemon's process, as systemd tells it over the bus; the restart is
# over once a new one answers.
bus_daemon() {
  busctl get-property org.freedesktop.systemd1 /org/freedesktop/systemd1/unit/dbus_2eservice \
    org.freedesktop.systemd1.Service MainPID 2>/dev/null | cut -d' ' -f2
}
old_bus_daemon=$(bus_daemon)
[ -n "$old_bus_daemon" ] || fail "systemd does not tell the bus daemon's process"
new_bus_daemon_answers() { local pid; pid=$(bus_daemon) && [ -n "$pid" ] && [ "$pid" != 0 ] && [ "$pid" != "$old_bus_daemon" ]; }
busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 org.freedesktop.systemd1.Manager \
  RestartUnit ss dbus.service replace >/dev/null 2>&1 || true
wait_until 20 new_bus_daemon_answers || fail "the bus did not come back after its restart"
unit StartUnit kv-postgresql.service
wait_until 30 unit_is kv-postgresql.service active || fail "the unit did not start after the bus restarted: $(active_state kv-postgresql.service)"
wait_until 3 icon_is green || fail "the display did not follow the unit after the bus restarted"

echo "the unit removed and installed again"
unit StopUnit kv-postgresql.service
wait_until 30 unit_is kv-postgresql.service inactive || fail "the unit did not stop: $(active_state kv-postgresql.service)"
mv "$sandbox_folder/units/kv-postgresql.service" "$work/kv-postgresql.service"
unit Reload
wait_until 3 icon_is grey || fail "not grey once the unit is gone"
mv "$work/kv-postgresql.service" "$sandbox_folder/units/kv-postgresql.service"
unit Reload
wait_until 3 icon_is red || fail "the display did not follow the unit installed again"

echo "systemd itself restarted"
"$sandbox_tool" stop "$sandbox_folder"
wait_until 3 icon_is grey || fail "not grey while systemd is gone"
"$sandbox_tool" start "$sandbox_folder"
[ "$(cat "$sandbox_folder/status")" = ready ] || fail "the sandbox did not come back"
pg_port=$(cat "$sandbox_folder/port")
unit StartUnit kv-postgresql.service
wait_until 30 unit_is kv-postgresql.service active || fail "the unit did not start in the new systemd: $(active_state kv-postgresql.service)"
wait_until 2.5 icon_is green || fail "the display did not follow the service within two ticks of its return"

echo "Exit"
open_tray_menu "$kestrivane"
xdotool key Up Return
confirm=$(wait_for_box "$kestrivane" "Closing program") || fail "Exit asked nothing"
press_return_in "$confirm"
status=0
wait "$kestrivane" || status=$?
[ "$status" -eq 0 ] || fail "Exit ended the program with $status"
echo "the real program follows, starts and stops the real service and survives its faults"
