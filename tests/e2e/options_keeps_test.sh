#!/usr/bin/env bash
# The real program's Options dialog, opened from the tray menu and used with
# the mouse and keyboard: OK without changes keeps the stored settings byte
# for byte, a web address as the Admin path and the watched service's name
# while no service can be listed (no systemd answers here) included; in the
# folder list, type-ahead finds a folder and Return enters it, and a file
# picked there is what OK stores.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
settings="$work/program/kestrivane.ini"
printf '[service]\nname=kv-watched\n[admin]\npath=http://127.0.0.1:5050/browser/\n' >"$settings"
cp "$settings" "$work/stored.ini"
mkdir -p "$work/tools/alpha" "$work/tools/sub"
touch "$work/tools/sub/inner.exe"
chmod +x "$work/tools/sub/inner.exe"  # a program, as the picker first lists
start_x_server
start_window_manager
start_tray_host
# The pickers start at the program's current folder.
cd "$work/tools"
start_program
cd - >/dev/null

open_options() {
  open_tray_menu "$kestrivane"
  xdotool key Up Up Up Up Return
  options=$(wait_for_box "$kestrivane" Options) || fail "Options opened nothing"
}
options_closed() { box_gone "$kestrivane" Options; }
# A click at x, y of the dialog's client area as drawn, the buttons kept at
# its right edge however wide the texts made it.
click_in_options() { xdotool mousemove --window "$options" "$1" "$2" click 1; }
click_ok() {
  click_in_options $(($(width_of "$options") - 45)) 20
  wait_until 5 options_closed || fail "a click on OK did not close the Options dialog"
}
stored_path() { sed -n 's/^path=//p' "$settings"; }

echo "OK without changes keeps a web address and a service that cannot be listed"
open_options
click_ok
cmp -s "$settings" "$work/stored.ini" ||
  fail "OK without changes rewrote the settings: $(cat "$settings")"

echo "type-ahead and Return in the folder list enter a folder; a file picked there is stored"
open_options
click_in_options 60 208  # the folder list's first line
xdotool type --delay 50 su
xdotool key Return
box_of "$kestrivane" Options >/dev/null || fail "Return in the folder list closed the dialog"
click_in_options 220 208  # the file list's first line
click_ok
[ "$(stored_path)" = "$work/tools/sub/inner.exe" ] || fail "OK stored the path \"$(stored_path)\""
grep -qx 'name=kv-watched' "$settings" || fail "OK lost the watched service: $(cat "$settings")"
exit_program "$kestrivane"
echo "OK keeps what was not changed, and stores the file picked in the folder entered with Return"
