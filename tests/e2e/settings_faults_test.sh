#!/usr/bin/env bash
# The real program with settings it cannot use: files of junk, of 10 MB and
# with a 5000-character value, and a program folder its user may not write.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
start_sandbox
start_x_server
start_tray_host
settings="$work/program/kestrivane.ini"

echo "settings it cannot read"
head -c 65536 /dev/urandom >"$work/junk.ini"
{ printf '[service]\nname=kv-sleeper\n'; head -c 10485760 /dev/zero | tr '\0' 'x'; printf '\n'; } >"$work/big.ini"
{ printf '[service]\nname='; head -c 5000 /dev/zero | tr '\0' 'n'; printf '\n'; } >"$work/long.ini"
for case in junk big long; do
  cp "$work/$case.ini" "$settings"
  start "$program"
  copy=$last_pid
  wait_until 10 has_docked_icon "$copy" || fail "no icon with the $case settings file"
  sleep 1.5
  kill -0 "$copy" || fail "the program died with the $case settings file"
  cmp -s "$work/$case.ini" "$settings" || fail "the program changed the $case settings file"
  kill "$copy"
  wait "$copy" 2>/dev/null || true
done

echo "a program folder its user may not write"
unit StartUnit kv-sleeper.service
wait_until 10 unit_is kv-sleeper.service active || fail "the unit did not start"
printf '[service]\nname=kv-sleeper\n' >"$settings"
chmod 755 "$work/program"
chmod 644 "$settings"
mkdir -p "$work/run-nobody" "$work/config-nobody"
chown nobody "$work/run-nobody" "$work/config-nobody"
chmod 700 "$work/run-nobody"
start in_sandbox_files runuser -u nobody -- env XDG_RUNTIME_DIR="$work/run-nobody" XDG_CONFIG_HOME="$work/config-nobody" \
  DISPLAY="$DISPLAY" DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" "$program"
wait_until 10 pgrep -u nobody -x kestrivane >/dev/null || fail "the program did not start as nobody"
copy=$(pgrep -u nobody -x kestrivane)
icon_is() { [ "$(icon_colour_of "$copy")" = "$1" ]; }
wait_until 20 has_docked_icon "$copy" || fail "no icon for the program run as nobody"
wait_until 10 icon_is green || fail "not green for the running unit"
open_tray_menu "$copy"
xdotool key Up Up Up Return  # Options
options=$(wait_for_box Options) || fail "no Options dialog"
timeout 5 xdotool windowfocus --sync "$options" 2>/dev/null || true
xdotool key Tab Tab End Return  # to the list, its last entry, OK
box=$(wait_for_box kestrivane) || fail "no error report for the failed save"
press_return_in "$box"
cmp -s <(printf '[service]\nname=kv-sleeper\n') "$settings" || fail "the settings file changed"
wait_until 3 icon_is red || fail "the new choice does not hold"
echo "unusable settings are survived, and a failed save keeps the file and the choice"
