#!/usr/bin/env bash
# The real program's command line against a real systemd: --status, --start
# and --stop print the result box's text and exit with the state's code,
# with no display, beside a running copy of the tray program, and leave the
# settings file as it was; a request that polkit refuses exits 1.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
start_sandbox
settings="$work/program/kestrivane.ini"
printf '[service]\nname=kv-postgresql\n' >"$settings"
fingerprint() { echo "$(sha256sum <"$settings") $(stat -c %y "$settings")"; }
before=$(fingerprint)

echo "a copy of the tray program runs meanwhile"
start_x_server
start_window_manager
start_tray_host
start_program

# Runs the command line with arguments $3..., as a script would, with no
# display: it must print $2 and nothing else, and exit with $1.
expect() {
  local code=$1 text=$2 status=0
  shift 2
  env -u DISPLAY "${cli_prefix[@]}" "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq "$code" ] || fail "$* exited with $status, not $code: $(cat "$work/out" "$work/err")"
  [ "$(cat "$work/out")" = "$text" ] || fail "$* printed \"$(cat "$work/out")\", not \"$text\""
  [ -s "$work/err" ] && [ -n "$text" ] && fail "$* wrote to standard error: $(cat "$work/err")"
  echo "  $* -> $status, \"$text\""
}
cli_prefix=()

echo "the settings file's service, stopped, started, stopped"
expect 3 "kv-postgresql - NOT Running" --status
expect 0 "kv-postgresql - Running" --start
unit_is kv-postgresql.service active || fail "--start left the unit $(active_state kv-postgresql.service)"
wait_until 5 program_icon_is "$kestrivane" green || fail "the running copy did not see the start"
expect 0 "kv-postgresql - Running" --status
expect 0 "kv-postgresql - Running" --start
expect 3 "kv-postgresql - NOT Running" --stop
unit_is kv-postgresql.service inactive || fail "--stop left the unit $(active_state kv-postgresql.service)"
expect 3 "kv-postgresql - NOT Running" --stop

echo "a named service: one that fails, one that refuses to stop, one that is not there"
expect 1 "kv-fails - NOT Running" --start --service kv-fails
unit StartUnit kv-nostop.service
wait_until 10 unit_is kv-nostop.service active || fail "kv-nostop did not start"
expect 1 "kv-nostop - Running" --service kv-nostop --stop
unit_is kv-nostop.service active || fail "kv-nostop stopped"
expect 4 "kv-no-such-unit - Error" --status --service kv-no-such-unit
expect 4 "kv-no-such-unit - Error" --start --service kv-no-such-unit

echo "arguments not understood"
expect 64 "" --stauts
grep -q "^Usage: kestrivane" "$work/err" || fail "no usage on standard error: $(cat "$work/err")"
expect 64 "" --status --stop

echo "a Start that polkit refuses: an ordinary user with no agent"
unit StartUnit polkit.service
wait_until 10 unit_is polkit.service active || fail "polkitd did not start"
# In the sandbox's PID namespace, where polkit knows processes by the
# numbers they have there.
systemd_pid=$(cat "$(cat "$sandbox_folder/cgroup")/init.scope/cgroup.procs")
cli_prefix=(nsenter --target "$systemd_pid" --pid --mount -- setpriv --reuid=nobody --regid=nogroup --clear-groups --)
started=$(now_ms)
expect 1 "kv-postgresql - NOT Running" --start --service kv-postgresql
echo "  refused after $(($(now_ms) - started)) ms"
unit_is kv-postgresql.service inactive || fail "the refused start started the unit"
cli_prefix=()

echo "with no settings file the service is N/A, and no file is made"
mkdir -p "$work/bare" "$work/bare-config"
cp "$program" "$work/bare/kestrivane"
XDG_CONFIG_HOME="$work/bare-config" program="$work/bare/kestrivane" expect 4 "N/A - Error" --status
made=$(find "$work/bare" "$work/bare-config" -mindepth 1 ! -path "$work/bare/kestrivane")
[ -z "$made" ] || fail "the command line made files: $made"

[ "$(fingerprint)" = "$before" ] || fail "the settings file changed: $(fingerprint), was $before"
exit_program "$kestrivane"
echo "the command line answers scripts with the state's exit code and leaves the settings alone"
