#!/usr/bin/env bash
# The start-up look with the watched unit running: the tray icon stays blue
# until the first tick of the one-second timer, however soon systemd answers,
# and then turns green.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

watch_running_postgres_in_a_session "$1"

# The milliseconds since the program was started.
started=$(now_ms)
since_start() { echo $(($(now_ms) - started)); }
start "$program"
kestrivane=$last_pid

# The icon's colour, captured again and again until it turns green; each
# capture is timed at its end, so that a colour is known to have been shown
# by then.
blue_until=
while :; do
  colour=$(icon_colour_of "$kestrivane")
  at=$(since_start)
  case $colour in
    blue) blue_until=$at ;;
    green) break ;;
    none) ;;  # not docked yet
    *) fail "the icon turned $colour at $at ms" ;;
  esac
  ((at < 15000)) || fail "the icon did not turn green within 15 s, but stayed $colour"
done
[ -n "$blue_until" ] || fail "the start-up look was not seen: green when first captured, $at ms after the start"
# The timer starts with the main window, after the program has started, and
# fires no earlier than 5 % before its second is up.
((at >= 900)) || fail "green $at ms after the start, before the timer's first tick; blue until $blue_until ms"
echo "blue until $blue_until ms after the start, green by $at ms"
dismiss_balloon "$kestrivane"
exit_program "$kestrivane"
echo "the start-up look stays until the first tick, which shows the running unit"
