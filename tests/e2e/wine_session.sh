# Helpers for tests that drive the real Windows program under Wine on a
# virtual X server; it sources x_session.sh. The Wine prefix is the test's
# own, under $work, so its wineserver, its services and its desktop process
# are the test's alone: another prefix's desktop process would dock tray
# icons into another display, or into none.

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

export WINEPREFIX="$work/wine-prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine passes WINEQT_X to Windows programs as QT_X. The test presets pick the
# offscreen platform for the GUI tests this way; the real program runs on
# the display.
unset WINEQT_QPA_PLATFORM

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine_prefix.sh"

# Before stop_started, which then reaps the started processes and removes
# $work with the prefix.
stop_wine() { if [ -n "${wine_started:-}" ]; then stop_wine_server; fi; }
trap 'stop_wine; stop_started' EXIT

# A new prefix of the test's own, with its wineserver running.
start_wine() {
  wine_started=yes
  make_wine_prefix
  start_wine_server
}

# A tray host of fixed width. Where the tray grows around an icon as it
# docks, Wine mostly never paints the icon (9 starts in 10 here).
start_wine_tray_host() { start_tray_host --widthtype pixel --width 64; }

# Starts the Windows program $1 and waits until its icon is docked. Sets
# $kestrivane to its process and $desktop to Wine's desktop process, which
# shows the icon.
start_windows_program() {
  xdotool mousemove 0 0  # away from where the icon will dock
  start wine "$1" >"$work/program.log" 2>&1
  kestrivane=$last_pid
  wait_until 30 wine_desktop_pid >/dev/null || fail "Wine's desktop process showed nothing"
  desktop=$(wine_desktop_pid)
  wait_until 10 wine_icon_docked "$desktop" || fail "no tray icon docked in the tray host"
}

# The program copied into a folder of its own, so that the settings file
# next to it is the test's.
install_windows_program() {
  mkdir -p "$work/program"
  cp "$1" "$work/program/kestrivane.exe"
  program="$work/program/kestrivane.exe"
}

# Writes the settings file as Windows programs write it, with CRLF lines.
write_settings() { printf '[service]\r\nname=%s\r\n' "$1" >"$work/program/kestrivane.ini"; }

# Wine's sc.exe, bounded in time like every wait here.
wine_sc() { timeout 20 wine sc "$@"; }

# Installs the test service executable $2 as service $1, started by hand,
# with $3 and $4 milliseconds of START_PENDING and STOP_PENDING.
install_test_service() {
  wine_sc create "$1" binPath= "\"$(winepath -w "$2")\" $3 $4" >/dev/null ||
    fail "could not install the service $1"
}

# The service's state as Wine's service manager reports it: RUNNING,
# STOPPED, START_PENDING, ...
service_state() { wine_sc query "$1" 2>/dev/null | sed -n 's/^ *STATE *: *[0-9]* *\([A-Z_]*\).*/\1/p'; }
service_is() { [ "$(service_state "$1")" = "$2" ]; }

# Wine's desktop process (explorer.exe) owns the tray icon windows of every
# program of the prefix, and their balloons; the program's own process owns
# its menus and windows. The display is the test's own, so its one
# explorer.exe is this prefix's.
wine_desktop_pid() {
  local w
  w=$(xdotool search --onlyvisible --classname '^explorer\.exe$' 2>/dev/null | head -n 1)
  [ -n "$w" ] && xdotool getwindowpid "$w" 2>/dev/null
}

# Whether desktop process $1 shows an icon docked in the tray host: one with
# the tray host's panel among its ancestors. Without a tray host, Wine shows
# icons in a stand-alone tray window of its own instead.
wine_icon_docked() {
  local w root
  w=$(docked_icon_of "$1") || return 1
  root=$(printf '0x%x' "$(root_window)")
  while [ -n "$w" ] && [ "$(printf '0x%x' "$w")" != "$root" ]; do
    xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"trayer"' && return 0
    w=$(parent_of "$w")
  done
  return 1
}

# Whether desktop process $1 shows a balloon: a mapped top-level pop-up of
# its own. (The icon's own tooltip, the other such pop-up, shows only while
# the pointer rests on the icon.)
wine_balloon_shown() {
  local w root
  root=$(printf '0x%x' "$(root_window)")
  for w in $(visible_windows "$1"); do
    [ "$(printf '0x%x' "$(parent_of "$w")")" = "$root" ] &&
      xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
wine_balloon_gone() { ! wine_balloon_shown "$1"; }

# Opens the tray menu of program $1, whose icon desktop process $2 shows,
# with a right-click on the docked icon.
open_wine_tray_menu() {
  wait_until 5 has_docked_icon "$2" || fail "no icon to right-click"
  xdotool mousemove --window "$(docked_icon_of "$2")" 10 10 click 3
  wait_until 5 tray_menu_open "$1" || fail "a right-click did not open the tray menu"
}
tray_menu_closed() { ! tray_menu_open "$1"; }

# The open tray menu of program $1: its mapped pop-up.
tray_menu_of() {
  local w
  for w in $(visible_windows "$1"); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && { echo "$w"; return 0; }
  done
  return 1
}

# Under Wine the program's windows carry no role (WM_WINDOW_ROLE is X11's),
# so that they are told apart by their captions and frames instead.
framed_windows_named() {
  local w
  for w in $(visible_windows "$1"); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: no' &&
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ] && echo "$w"
  done
  true
}
# The main window of process $1, when it is shown and no box is open: its one
# framed window captioned with its title.
main_window() { framed_windows_named "$1" kestrivane | head -n 1; }
# The box or dialog of process $1 captioned $2; a box captioned with the
# program's title is told from the main window only while that is hidden.
box_of() { framed_windows_named "$1" "$2" | head -n 1 | grep .; }

height_of() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Height: //p'; }

# Whether child process $1 has ended: gone, or a zombie not yet waited for
# (to which kill -0 still answers).
has_ended() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
  [[ $state == Z* ]]
}

# Skips the test (exit 77) when a tool it needs is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}
