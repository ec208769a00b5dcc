#!/usr/bin/env bash
# The real kestrivane.exe's command line under Wine, with no display,
# against real test services of Wine's Service Control Manager: --status,
# --start and --stop print the result box's text and exit with the state's
# code, also to a Windows parent (cmd.exe), and leave the settings file as
# it was.
#   wine_command_line_test.sh KESTRIVANE_EXE TEST_SERVICE_EXE
set -euo pipefail
source "$(dirname "$0")/wine_session.sh"
require_tools wine wineserver wineboot winepath
unset DISPLAY

start_wine
# Half a second pending each way, so that Start and Stop must wait.
install_test_service kv-cli "$2" 500 500
install_test_service kv-cli-fails "$2" -1 0
install_test_service kv-cli-missing "$work/no-such-program.exe" 0 0
install_windows_program "$1"
write_settings kv-cli
settings="$work/program/kestrivane.ini"
fingerprint() { echo "$(sha256sum <"$settings") $(stat -c %y "$settings")"; }
before=$(fingerprint)

# Runs the command line with arguments $3...: it must print $2 (its line
# ends in CR LF) and exit with $1.
expect() {
  local code=$1 text=$2 status=0
  shift 2
  timeout 60 wine "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq "$code" ] || fail "$* exited with $status, not $code: $(cat "$work/out" "$work/err")"
  [ "$(tr -d '\r' <"$work/out")" = "$text" ] || fail "$* printed \"$(cat "$work/out")\", not \"$text\""
  echo "  $* -> $status, \"$text\""
}

echo "the settings file's service, stopped, started, stopped"
expect 3 "kv-cli - NOT Running" --status
expect 0 "kv-cli - Running" --start
service_is kv-cli RUNNING || fail "--start left the service $(service_state kv-cli)"
expect 0 "kv-cli - Running" --status
expect 3 "kv-cli - NOT Running" --stop
service_is kv-cli STOPPED || fail "--stop left the service $(service_state kv-cli)"

echo "a named service: one that fails as it starts, one whose program is missing, one that is not there"
expect 1 "kv-cli-fails - NOT Running" --start --service kv-cli-fails
expect 1 "kv-cli-missing - NOT Running" --start --service kv-cli-missing
expect 4 "kv-none - Error" --status --service kv-none

echo "arguments not understood"
expect 64 "" --stauts
grep -q "^Usage: kestrivane" "$work/err" || fail "no usage on standard error: $(cat "$work/err")"

echo "a Windows parent gets the text and the exit code"
# cmd.exe ends with the last exit code, which echo leaves as it is.
timeout 60 wine cmd /c "$(winepath -w "$program") --status & echo exit code %ERRORLEVEL%" >"$work/cmd.out" \
  </dev/null || true
said=$(tr -d '\r' <"$work/cmd.out")
[ "$said" = "$(printf 'kv-cli - NOT Running\nexit code 3')" ] || fail "cmd.exe saw \"$said\""

[ "$(fingerprint)" = "$before" ] || fail "the settings file changed: $(fingerprint), was $before"
echo "the command line under Wine answers with the state's exit code and leaves the settings alone"
