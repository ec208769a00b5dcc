#!/usr/bin/env bash
# Where the main window comes back, with a window manager that draws a frame:
# the close box stores the placement, and the window returns to the same
# pixel when shown again and after each restart; the signals that end a
# desktop session or a terminal's job end the program as Exit does, the
# placement stored, with exit code 0; a stored position off every screen
# brings it fully back onto the screen.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
placement="$work/config/kestrivane/window-placement.ini"
start_x_server
start_window_manager
start_tray_host

# Shown, and given a moment for the window manager to place the frame.
show_framed_window() {
  show_window "$kestrivane"
  sleep 0.5
}
# The window's inside, "X Y" on the screen.
inside_of() { xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' ' | sed 's/ $//'; }
stored() { sed -n 's/^Left=//p; s/^Top=//p' "$placement" | tr -d '\r' | tr '\n' ' ' | sed 's/ $//'; }

echo "the close box stores the placement"
start_program
show_framed_window
window=$(main_window "$kestrivane")
xdotool windowmove "$window" 300 200
sleep 0.5
place=$(inside_of "$window")
wmctrl -i -c "$window"
wait_until 5 window_hidden "$kestrivane" || fail "the close box did not hide the window"
[ -f "$placement" ] || fail "the close box stored no placement"
[ "$(stored)" = "$place" ] || fail "stored $(stored) for a window at $place"

echo "shown again and after each restart, the window is where it was"
show_framed_window
[ "$(inside_of "$(main_window "$kestrivane")")" = "$place" ] || fail "shown again at $(inside_of "$(main_window "$kestrivane")"), not $place"
exit_program "$kestrivane"
for run in 1 2 3; do
  start_program
  show_framed_window
  [ "$(inside_of "$(main_window "$kestrivane")")" = "$place" ] || fail "start $run showed it at $(inside_of "$(main_window "$kestrivane")"), not $place"
  exit_program "$kestrivane"
done

echo "a session's end, Ctrl+C and a closed terminal store the placement as Exit does"
x=100
for signal in TERM INT HUP; do
  start_program
  show_framed_window
  window=$(main_window "$kestrivane")
  x=$((x + 40))
  xdotool windowmove "$window" "$x" 150
  sleep 0.5
  place=$(inside_of "$window")
  kill -"$signal" "$kestrivane"
  status=0
  wait "$kestrivane" || status=$?
  [ "$status" -eq 0 ] || fail "SIG$signal ended the program with $status"
  [ "$(stored)" = "$place" ] || fail "after SIG$signal the placement is $(stored), for a window at $place"
done

echo "a position off every screen is brought back"
printf '[T_frm_main]\nLeft=-5000\nTop=99999\n' >"$placement"
start_program
show_framed_window
frame=$(parent_of "$(main_window "$kestrivane")")
read -r x y <<<"$(inside_of "$frame")"
width=$(width_of "$frame")
height=$(xwininfo -id "$frame" | sed -n 's/^ *Height: //p')
screen_size=$(xwininfo -root | sed -n 's/^ *Width: //p; s/^ *Height: //p' | tr '\n' ' ')
read -r screen_width screen_height <<<"$screen_size"
((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) ||
  fail "the window with its frame stands at $x,$y, ${width}x$height, off the ${screen_width}x$screen_height screen"
exit_program "$kestrivane"
echo "the window keeps its place across closes and restarts, and comes back onto the screen"
