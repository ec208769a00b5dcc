#!/usr/bin/env bash
# Log from the tray menu of the real program opens a window of the watched
# unit's journal (the sandbox's, where a program on a real system finds the
# system's): the line written before shows, a line written while it is open
# follows, and once the window is closed the program no longer reads the
# journal.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
start_sandbox
[ -d /var/log/journal ] || { echo "SKIP: no /var/log/journal to put the sandbox's journal on"; exit 77; }
start_x_server
start_window_manager
start_tray_host

# Writes line $1 to the journal as the unit kv-echo.service.
echo_line() {
  echo "$1" >"$sandbox_folder/echo.txt"
  wait_until 10 eval '! unit_is kv-echo.service activating' || fail "kv-echo is still running"
  unit StartUnit kv-echo.service
}
# The text of the log window $1, copied as a person copies it; nothing when
# the copy did not come.
log_text() {
  local before
  before=$(clipboard -t TIMESTAMP)
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key ctrl+a ctrl+c
  wait_until 5 clipboard_changed_since "$before" && clipboard
}
log_shows() { log_text "$1" | grep -qF "$2"; }
reads_journal() { ls -l "/proc/$kestrivane/fd" 2>/dev/null | grep -q '\.journal$'; }

in_journal() { journalctl -q -D "$sandbox_folder/journal" -u kv-echo.service -o cat | grep -qF "$1"; }
before="written before $(now_ms)"
echo_line "$before"
wait_until 10 in_journal "$before" || fail "journald did not store the line"
printf '[service]\nname=kv-echo\n' >"$work/program/kestrivane.ini"
# The sandbox's journal where the system's is, in a mount namespace of the
# program's own.
start unshare --mount --propagation private sh -c 'mount --bind "$1" /var/log/journal &&
  exec env --default-signal=TERM,INT,HUP "$2"' sh "$sandbox_folder/journal" "$program"
kestrivane=$last_pid
wait_until 10 has_docked_icon "$kestrivane" || fail "no tray icon: $(x_session_report)"
dismiss_balloon "$kestrivane"

echo "Log opens the unit's journal"
open_tray_menu "$kestrivane"
xdotool key Down Down Down Down Return
log=$(wait_for_box "$kestrivane" "Log - kv-echo") || fail "Log opened no window"
wait_until 10 log_shows "$log" "$before" || fail "the window does not show the line written before: $(log_text "$log")"
log_shows "$log" "systemd[1]: Finished kv-echo.service" || fail "systemd's lines about the unit are missing"

echo "a line written while it is open follows"
later="written later $(now_ms)"
echo_line "$later"
wait_until 10 log_shows "$log" "$later" || fail "the new line did not follow: $(log_text "$log")"
[ "$(log_text "$log" | grep -F "written " | tail -n 1)" = "$(log_text "$log" | grep -F "$later")" ] ||
  fail "the newest line is not last"

echo "closed, it reads no more"
reads_journal || fail "the open window holds no journal file"
wmctrl -c "Log - kv-echo"
wait_until 10 box_gone "$kestrivane" "Log - kv-echo" || fail "the close box did not close the log"
wait_until 10 eval '! reads_journal' || fail "the closed window still reads the journal"
exit_program "$kestrivane"
echo "Log shows the unit's journal and follows it while open"
