#!/usr/bin/env bash
# The real program's guard: one copy per login session of the user, with the
# copies of the user's other sessions running beside it; and, without a
# runtime folder, another user's folder in the guard's place lets no copy run.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
printf '[service]\nname=postgresql\n' >"$work/program/kestrivane.ini"
start_x_server
start_tray_host

# A copy started with the environment changes "$@" runs: its icon docks.
expect_running() {
  start env "$@" "$program"
  wait_until 10 has_docked_icon "$last_pid" || fail "$*: no running copy, $(x_session_report)"
}
# A copy started so is refused with the program's warning and ends with 0.
expect_refused() {
  start env "$@" "$program"
  local copy=$last_pid box status=0
  box=$(wait_for_box "$copy" "kestrivane Warning") || fail "$*: the copy was not refused"
  press_return_in "$box"
  wait "$copy" || status=$?
  [ "$status" -eq 0 ] || fail "$*: the refused copy ended with $status"
  ! has_docked_icon "$copy" || fail "$*: the refused copy docked an icon"
}

expect_running XDG_SESSION_ID=kvg-1
expect_running XDG_SESSION_ID=kvg-2
expect_refused XDG_SESSION_ID=kvg-1
expect_refused XDG_SESSION_ID=kvg-2

# Without a runtime folder the guard's folder is kestrivane-<uid> in the
# temporary folder, which, like /tmp, every user can make names in.
chmod 711 "$work"
mkdir -m 1777 "$work/tmp" "$work/tmp-own"
expect_running -u XDG_RUNTIME_DIR XDG_SESSION_ID=kvg-3 TMPDIR="$work/tmp-own"
runuser -u nobody -- mkdir -m 700 "$work/tmp/kestrivane-$(id -u)"
expect_refused -u XDG_RUNTIME_DIR XDG_SESSION_ID=kvg-4 TMPDIR="$work/tmp"
echo "one copy per session, and another user's folder in the guard's place refuses"
