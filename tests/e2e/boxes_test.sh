#!/usr/bin/env bash
# Boxes and dialogs as a person meets them, with a window manager and the
# stay-on-top main window shown: each box and dialog opens above the main
# window and takes the keyboard focus, and while it is open the tray icon
# still opens its menu and still shows and hides the main window. A box
# stays on top of other programs only while the main window is on the
# screen, as high as that and no higher. A second copy's warning opens above
# the first copy's window.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

run_program_without_a_service_in_a_session "$1"

# The program's windows with a frame of the window manager, bottom first.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ',' | tr ' ' '\n' | grep .; }
position_in_stack() { stacking | grep -n -i -x "$(printf '0x%x' "$1")" | cut -d: -f1; }
is_above() { (($(position_in_stack "$1") > $(position_in_stack "$2"))); }

stays_on_top() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
stays_among_others() { ! stays_on_top "$1"; }

# Whether window $1 asks the window manager for a close box only: its Motif
# hints name no minimise or maximise function or button, and its minimum size
# is its maximum size. openbox keeps its minimise button whatever a window
# asks; this is what the program can do about it.
asks_for_close_box_only() {
  local flags functions decorations min max
  IFS=', ' read -r flags functions decorations _ <<<"$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //')"
  (((flags & 3) == 3 && (functions & 0x19) == 0 && (decorations & 0x61) == 0)) || return 1
  min=$(xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*minimum size: //p')
  max=$(xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*maximum size: //p')
  [ -n "$min" ] && [ "$min" = "$max" ]
}

# Each command from the tray menu, with the keys that reach it from the
# menu's bottom, the caption of what it opens and the key that closes that.
commands=(
  "Info|Up Up Up Up Up|kestrivane|Return"
  "Options|Up Up Up Up|Options|Escape"
  "About|Up Up|About|Return"
  "Exit|Up|Closing program|Escape"
)

show_window "$kestrivane"
main=$(main_window "$kestrivane")
wait_until 10 has_focus "$main" || fail "the main window, shown by a double-click, did not take the focus"
asks_for_close_box_only "$main" || fail "the main window asks for more than a close box"
for command in "${commands[@]}"; do
  IFS='|' read -r name keys caption closing_key <<<"$command"
  echo "$name"
  open_tray_menu "$kestrivane"
  # shellcheck disable=SC2086
  xdotool key $keys Return
  box=$(wait_for_box "$kestrivane" "$caption") || fail "$name opened nothing"
  wait_until 10 is_above "$box" "$main" || fail "$name's window opened under the main window"
  wait_until 10 has_focus "$box" || fail "$name's window did not take the focus"
  asks_for_close_box_only "$box" || fail "$name's window asks for more than a close box"

  # The tray icon while it is open.
  open_tray_menu "$kestrivane"
  xdotool key Escape
  hide_window "$kestrivane"
  wait_until 10 stays_among_others "$box" ||
    fail "with the main window hidden, $name's window stays above other programs: $(xprop -id "$box" _NET_WM_STATE)"
  show_window "$kestrivane"
  main=$(main_window "$kestrivane")
  wait_until 10 is_above "$box" "$main" || fail "the main window shown again covers $name's window"
  stays_on_top "$box" || fail "with the main window shown again, $name's window no longer stays on top"

  timeout 5 xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key "$closing_key"
  wait_until 10 box_gone "$kestrivane" "$caption" || fail "$closing_key did not close $name's window"
done

echo "boxes opened while the main window is hidden stay among other programs, until it is shown"
hide_window "$kestrivane"
for command in "${commands[@]}"; do
  IFS='|' read -r name keys caption closing_key <<<"$command"
  open_tray_menu "$kestrivane"
  # shellcheck disable=SC2086
  xdotool key $keys Return
  box=$(wait_for_box "$kestrivane" "$caption") || fail "$name opened nothing"
  wait_until 10 has_focus "$box" || fail "$name's window, opened with the main window hidden, did not take the focus"
  stays_among_others "$box" || fail "$name's window, opened with the main window hidden, stays above other programs"
  xdotool key "$closing_key"
  wait_until 10 box_gone "$kestrivane" "$caption" || fail "$closing_key did not close $name's window"
done
open_tray_menu "$kestrivane"
xdotool key Up Up Return
about=$(wait_for_box "$kestrivane" About) || fail "About opened nothing"
show_window "$kestrivane"
main=$(main_window "$kestrivane")
wait_until 10 is_above "$about" "$main" || fail "the main window, shown after About opened, covers it"
wait_until 10 stays_on_top "$about" || fail "with the main window shown, About does not stay on top as that does"
timeout 5 xdotool windowactivate --sync "$about" 2>/dev/null || true
xdotool key Return
wait_until 10 box_gone "$kestrivane" About || fail "Return did not close About"

echo "a box opened over another box: the newest is on top and focused"
open_tray_menu "$kestrivane"
xdotool key Up Up Up Up Return
options=$(wait_for_box "$kestrivane" Options) || fail "Options opened nothing"
open_tray_menu "$kestrivane"
xdotool key Up Up Up Up Up Return
info=$(wait_for_box "$kestrivane" kestrivane) || fail "Info from the tray menu opened nothing over Options"
wait_until 10 is_above "$info" "$options" || fail "Info's box opened under the Options dialog"
wait_until 10 has_focus "$info" || fail "Info's box over Options did not take the focus"
echo "the main window hidden and shown again puts the newest box back on top, with the focus"
hide_window "$kestrivane"
show_window "$kestrivane"
main=$(main_window "$kestrivane")
wait_until 10 is_above "$options" "$main" || fail "the main window shown again covers Options"
wait_until 10 is_above "$info" "$options" || fail "the main window shown again put Options over Info's box"
wait_until 10 has_focus "$info" ||
  fail "the main window shown again left the focus on $(active_window), not on Info's box $(printf '0x%x' "$info")"
xdotool key Return
wait_until 10 box_gone "$kestrivane" kestrivane || fail "Return did not close Info's box"
timeout 5 xdotool windowactivate --sync "$options" 2>/dev/null || true
xdotool key Escape
wait_until 10 box_gone "$kestrivane" Options || fail "Escape did not close Options"

echo "a second copy's warning, with the first copy's window shown"
start "$program"
second=$last_pid
warning=$(wait_for_box "$second" "kestrivane Warning") || fail "no warning box from the second copy"
wait_until 10 is_above "$warning" "$main" || fail "the second copy's warning opened under the first copy's window"
wait_until 10 has_focus "$warning" || fail "the second copy's warning did not take the focus"
xdotool key Return
wait "$second" || fail "the second copy did not end with 0 after its warning"
kill -0 "$kestrivane" || fail "the program ended"
echo "boxes and dialogs open above the main window with the focus, and the tray icon works behind them"
