#!/usr/bin/env bash
# "Start at login" as a person meets it: clicked in the tray menu of the real
# program, it writes the XDG autostart entry, whose Exec line, run as a
# session runs it (gio launch, GLib's reader of desktop entries), starts this
# very program from a folder whose name holds blanks, quotes, $ and a
# backtick; the item shows the entry's truth each time the menu opens, also
# after the entry was removed by hand. (GLib looks the program up before it
# undoes the %% that stands for a percent sign, so no GLib desktop can start a
# program whose path holds one; the unit tests check its escape.)
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
folder="$work/my programs; \$HOME 'single' \"double\" \`tick\`"
mkdir -p "$folder"
mv "$program" "$folder/kestrivane"
program="$folder/kestrivane"
entry="$XDG_CONFIG_HOME/autostart/kestrivane.desktop"
start_x_server
start_tray_host

# Clicks "Start at login", the third item from the bottom, up past About.
click_start_at_login() {
  open_tray_menu "$kestrivane"
  xdotool key Up Up Up
  click_highlighted_menu_item "$kestrivane"
  sleep 0.5
}
entry_there() { [ -f "$entry" ]; }

echo "a click switches it on"
start_program
! entry_there || fail "an entry before any click"
click_start_at_login
wait_until 3 entry_there || fail "the click wrote no autostart entry"
desktop-file-validate "$entry" >"$work/validate.out" 2>&1 || true
! grep -Eq ': (error|warning):' "$work/validate.out" || { cat "$work/validate.out"; fail "the entry is not valid"; }
exit_program "$kestrivane"

echo "the entry's Exec line starts this program, as a session would"
command -v gio >/dev/null || { echo "SKIP: no gio to launch the entry"; exit 77; }
gio launch "$entry" >/dev/null 2>&1 &
launcher=$!
wait_until 10 process_of_program "$program" >/dev/null || fail "the entry's Exec line did not start $program"
kestrivane=$(process_of_program "$program")
started_pids+=("$kestrivane")
wait "$launcher" || true
wait_until 10 has_docked_icon "$kestrivane" || fail "the program started from the entry docked no icon"
dismiss_balloon "$kestrivane"

echo "the menu shows the truth: on, then off once removed by hand"
click_start_at_login
entry_there && fail "a click on the item shown on did not switch it off"
click_start_at_login
wait_until 3 entry_there || fail "a click on the item shown off did not switch it on"
rm "$entry"
click_start_at_login
wait_until 3 entry_there || fail "the entry removed by hand was still shown on, so the click switched it off"
exit_program "$kestrivane"
echo "Start at login writes an entry that starts the program, and shows what is true"
