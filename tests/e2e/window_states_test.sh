#!/usr/bin/env bash
# The main window in the states a window manager can put it in. openbox
# offers it no minimise and refuses one asked for; where a window manager
# minimises it all the same, a double-click on the tray icon brings it back
# shown normally and active, as from hidden, and the next one hides it.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

run_program_without_a_service_in_a_session "$1"

window_state_of() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^.*window state: //p'; }
is_iconic() { [ "$(window_state_of "$1")" = Iconic ]; }
offers_minimise() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE; }
inside_of() { xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' ' | sed 's/ $//'; }
is_at() { [ "$(inside_of "$1")" = "$2" ]; }
shown_normal_and_active() {
  local w
  w=$(main_window "$kestrivane")
  [ -n "$w" ] && [ "$(window_state_of "$w")" = Normal ] && has_focus "$w"
}

echo "openbox offers the main window no minimise, and refuses one asked for"
show_window "$kestrivane"
main=$(main_window "$kestrivane")
wait_until 3 has_focus "$main" || fail "the main window, shown by a double-click, did not take the focus"
! offers_minimise "$main" || fail "the main window offers a minimise: $(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)"
xdotool windowminimize "$main"
# The window manager handles requests in their order: once the move that
# follows the minimise is done, the minimise has been answered.
xdotool windowmove "$main" 250 180
wait_until 5 is_at "$main" "250 180" || fail "the window manager did not move the window"
is_iconic "$main" && fail "the window manager minimised the main window"
window_shown "$kestrivane" || fail "a minimise took the main window off the screen"

echo "minimised by a window manager that offers a minimise to every tool window"
hide_window "$kestrivane"
# Told that the window is a mere utility, openbox offers a minimise as such
# window managers do, whatever the window asks.
xprop -id "$main" -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_UTILITY
show_window "$kestrivane"
offers_minimise "$main" || fail "openbox, told that the window is a utility, offers no minimise"
for run in 1 2; do
  xdotool windowminimize "$main"
  wait_until 5 is_iconic "$main" || fail "the window manager did not minimise the window (run $run)"
  double_click_icon "$kestrivane"
  wait_until 5 shown_normal_and_active ||
    fail "a double-click on the minimised window left it $(window_state_of "$main"), active $(active_window) (run $run)"
  double_click_icon "$kestrivane"
  wait_until 5 window_hidden "$kestrivane" || fail "a double-click on the window brought back did not hide it (run $run)"
  show_window "$kestrivane"
  wait_until 5 shown_normal_and_active || fail "shown again, the window is not normal and active (run $run)"
done
exit_program "$kestrivane"
echo "the main window offers no minimise, and comes back by a double-click from a minimise"
