#!/usr/bin/env bash
# Start, Stop and Info from the tray menu of the real program against a real
# systemd say what happened: a Stop that systemd refuses leaves the unit
# running and says so, a Start that fails at once is reported as soon as the
# next read sees it, and a state that cannot be read is an error.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
start_sandbox
start_x_server
start_window_manager
start_tray_host

# Runs the program watching unit $1, its start-up balloon clicked away.
watch() {
  printf '[service]\nname=%s\n' "$1" >"$work/program/kestrivane.ini"
  start_program
}
# Runs the tray menu's command reached with keys $1 and prints the text of
# the box it shows, which it then closes.
command_says() {
  local box text
  open_tray_menu "$kestrivane"
  # shellcheck disable=SC2086
  xdotool key $1 Return
  box=$(wait_for_box "$kestrivane" kestrivane) || fail "no box after $1"
  text=$(box_text "$box")
  press_return_in "$box"
  wait_until 5 box_gone "$kestrivane" kestrivane || fail "Return did not close the box"
  echo "$text"
}
expect_text() { [ "$2" = "$1" ] || fail "the box said \"$2\", not \"$1\""; }

echo "a Stop that systemd refuses"
unit StartUnit kv-nostop.service
wait_until 10 unit_is kv-nostop.service active || fail "kv-nostop did not start"
watch kv-nostop
expect_text "kv-nostop - Running" "$(command_says "Down Down")"
unit_is kv-nostop.service active || fail "kv-nostop stopped"
exit_program "$kestrivane"

echo "a Start that fails at once"
watch kv-fails
started=$(now_ms)
text=$(command_says "Down")
took=$(($(now_ms) - started))
expect_text "kv-fails - NOT Running" "$text"
# Ten reads a second apart would take ten seconds; the failure is seen by
# the first or second read.
((took < 6000)) || fail "the failed Start was reported after $took ms, not at the next read"
echo "reported after $took ms"
exit_program "$kestrivane"

echo "Info on a state that cannot be read"
watch kv-no-such-unit
expect_text "kv-no-such-unit - Error" "$(command_says "Up Up Up Up Up")"
exit_program "$kestrivane"
echo "Start, Stop and Info say what happened"
