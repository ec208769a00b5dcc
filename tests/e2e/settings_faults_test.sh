#!/usr/bin/env bash
# The real program with settings it cannot use: files of junk, of 10 MB and
# with a 5000-character value, a FIFO and a link to /dev/zero in place of the
# settings and window-placement files, and a program folder its user may not
# write.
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
# runuser's own child: another test's copy may run as nobody too. runuser
# runs in the subshell that start made for in_sandbox_files.
wait_until 10 pgrep -P "$last_pid" -x runuser >/dev/null || fail "runuser did not start"
runner=$(pgrep -P "$last_pid" -x runuser)
wait_until 10 pgrep -P "$runner" -u nobody -x kestrivane >/dev/null || fail "the program did not start as nobody"
copy=$(pgrep -P "$runner" -u nobody -x kestrivane)
icon_is() { [ "$(icon_colour_of "$copy")" = "$1" ]; }
wait_until 20 has_docked_icon "$copy" || fail "no icon for the program run as nobody"
wait_until 10 icon_is green || fail "not green for the running unit"
open_tray_menu "$copy"
xdotool key Up Up Up Up Return  # Options
options=$(wait_for_box "$copy" Options) || fail "no Options dialog"
timeout 5 xdotool windowfocus --sync "$options" 2>/dev/null || true
xdotool key Tab Tab p Return  # to the list, polkit (stopped) by its first letter, OK
box=$(wait_for_box "$copy" kestrivane) || fail "no error report for the failed save"
press_return_in "$box"
cmp -s <(printf '[service]\nname=kv-sleeper\n') "$settings" || fail "the settings file changed"
wait_until 3 icon_is red || fail "the new choice does not hold"
kill "$copy"
wait_until 10 eval '! kill -0 "$copy" 2>/dev/null' || fail "the program run as nobody did not end"

echo "FIFOs and devices in place of the settings files"
ended() { [[ "$(ps -o stat= -p "$1" 2>/dev/null || echo gone)" == [Zg]* ]]; }
report_or_end() { ended "$1" || box_of "$1" kestrivane >/dev/null; }
placement="$work/config/kestrivane/window-placement.ini"
mkdir -p "$(dirname "$placement")"
for case in fifo zero; do
  rm -f "$settings" "$placement"
  if [ "$case" = fifo ]; then
    mkfifo "$settings" "$placement"
  else
    ln -s /dev/zero "$settings"
    ln -s /dev/zero "$placement"
  fi
  start "$program"
  copy=$last_pid
  wait_until 10 has_docked_icon "$copy" || fail "no icon with a $case as the settings file"
  # The program reads no further than a regular file's size allows.
  rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$copy/status")
  [ "$rss_kb" -lt 500000 ] || fail "the program grew to $rss_kb kB on the $case"
  echo "  $case: started, $rss_kb kB resident"
  # A second start finds the guard taken, is refused with its warning and ends.
  start "$program"
  second=$last_pid
  box=$(wait_for_box "$second" "kestrivane Warning") || fail "no warning from a second copy beside the $case"
  press_return_in "$box"
  wait_until 10 eval '! kill -0 "$second" 2>/dev/null' || fail "the second copy beside the $case did not end"
  wait "$second" || fail "the second copy beside the $case ended with $?"
  # Shown, the window reads its place from the placement file.
  dismiss_balloon "$copy"
  show_window "$copy"
  kill -0 "$copy" || fail "the program died with the $case"
  hide_window "$copy"
  # SIGTERM ends it as Exit does: a placement that cannot be written there
  # is reported first.
  kill "$copy"
  wait_until 10 report_or_end "$copy" || fail "SIGTERM beside the $case neither ended the program nor reported"
  if report=$(box_of "$copy" kestrivane); then press_return_in "$report"; fi
  status=0
  wait "$copy" || status=$?
  [ "$status" -eq 0 ] || fail "SIGTERM beside the $case ended the program with $status"
  [ "$case" != fifo ] || { [ -p "$settings" ] && [ -p "$placement" ]; } || fail "a FIFO was replaced"
done
rm -f "$settings" "$placement"

echo "unusable settings are survived, FIFOs and devices are no settings, and a failed save keeps the file and the choice"
