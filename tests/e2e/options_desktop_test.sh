#!/usr/bin/env bash
# The real program's Options dialog on a small screen at a high scale, with
# a sandboxed systemd: the dialog and its frame stay inside the screen; the
# tool picker opens on the programs, known by their execute bit (a script
# with no extension is the first file listed, a text file is not); and a
# unit name stored in other letters than systemd's is kept as stored, not
# taken for the listed unit.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
start_sandbox
settings="$work/program/kestrivane.ini"
printf '[service]\nname=KV-PostgreSQL\n' >"$settings"
mkdir -p "$work/tools"
touch "$work/tools/a-notes.txt" "$work/tools/pgtool"
chmod +x "$work/tools/pgtool"
export QT_SCALE_FACTOR=2
start_x_server  # 1024 x 768
start_window_manager
start_tray_host
cd "$work/tools"  # the pickers start at the program's current folder
start_program
cd - >/dev/null

open_tray_menu "$kestrivane"
xdotool key Up Up Up Up Return
options=$(wait_for_box "$kestrivane" Options) || fail "Options opened nothing"

echo "the dialog and its frame lie inside the 1024 x 768 screen"
frame_of() {
  local w=$1 parent root
  root=$(printf '0x%x' "$(root_window)")
  while parent=$(printf '0x%x' "$(parent_of "$w")") && [ "$parent" != "$root" ]; do w=$parent; done
  echo "$w"
}
# The window manager frames the dialog once it is shown.
framed() { [ "$(frame_of "$options")" != "$(printf '0x%x' "$options")" ]; }
wait_until 10 framed || fail "the window manager did not frame the dialog"
read -r x y width height < <(xwininfo -id "$(frame_of "$options")" | awk '
  /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
  /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
echo "  framed at ${width}x$height+$x+$y"
((x >= 0 && y >= 0 && x + width <= 1024 && y + height <= 768)) ||
  fail "the dialog runs off the screen: ${width}x$height+$x+$y"

echo "the picker lists the programs: the script without an extension comes first"
# At scale 2 a point of the dialog's drawing is two pixels of the screen.
click_in_options() { xdotool mousemove --window "$options" $((2 * $1)) $((2 * $2)) click 1; }
click_in_options 220 208  # the file list's first line
click_in_options $(($(width_of "$options") / 2 - 45)) 20  # OK
wait_until 5 box_gone "$kestrivane" Options || fail "a click on OK did not close the Options dialog"

grep -qx "path=$work/tools/pgtool" "$settings" || fail "OK stored another tool: $(cat "$settings")"
echo "the unit name stored in other letters is kept as stored"
grep -qx 'name=KV-PostgreSQL' "$settings" || fail "OK stored another service: $(cat "$settings")"
exit_program "$kestrivane"
echo "Options fits the small screen, lists programs first and keeps the unit's own letters"
