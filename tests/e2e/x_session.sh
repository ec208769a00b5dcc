# Helpers for tests that drive the real program on a virtual X server.
# Source it; every process started here is stopped by its process id on exit.

started_pids=()
work=$(mktemp -d)

# The last started first, each gone before the next is stopped: the X
# server outlives its clients, which would otherwise report the lost
# display on the terminal.
stop_started() {
  local i
  stop_sandbox
  for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do
    kill "${started_pids[i]}" 2>/dev/null || true
    wait "${started_pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_started EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs "$@" in the background and remembers it; its pid is in $last_pid.
start() {
  "$@" &
  last_pid=$!
  started_pids+=("$last_pid")
}

now_ms() { date +%s%3N; }

# Waits up to $1 seconds (fractions allowed) for the command that follows to
# succeed.
wait_until() {
  local deadline=$(($(now_ms) + $(printf '%.0f' "$(echo "$1 * 1000" | bc)")))
  shift
  until "$@"; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.1
  done
}

# A virtual X server of the test's own, on the first free display, ready
# once it has answered a client. -noreset: the server never starts afresh
# when its last client leaves, which would drop a client that connects meanwhile.
start_x_server() {
  start Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log"
  xvfb_pid=$last_pid
  wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(cat "$work/display")"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  wait_until 10 x_server_answers || fail "Xvfb on $DISPLAY does not answer: $(x_session_report)"
}
x_server_answers() { timeout 5 xdpyinfo >/dev/null 2>&1; }

# What the X session is like, for a failure's report: the X server, the tray
# host and the program $1 if given, whether they run, what they wrote to
# their standard error, and the windows.
x_session_report() {
  local pid
  echo
  for pid in "${xvfb_pid:-}" "${tray_pid:-}" "${1:-}"; do
    [ -n "$pid" ] || continue
    kill -0 "$pid" 2>/dev/null && echo "$(ps -o comm= -p "$pid") $pid runs" || echo "process $pid ended"
  done
  x_server_answers && echo "$DISPLAY answers" || echo "$DISPLAY does not answer"
  tray_is_managed && echo "a tray host owns the tray" || echo "no tray host owns the tray"
  local log
  for log in xvfb tray program; do
    [ -s "$work/$log.log" ] && { echo "$log's standard error:"; tail -n 20 "$work/$log.log"; }
  done
  [ -z "${1:-}" ] || describe_windows "$1"
  echo "the window tree:"
  timeout 10 xwininfo -root -tree 2>&1 | grep -v '^ *$' | head -n 80
}

# Options given go after trayer's usual ones, so that they win. It returns
# once the tray host manages the tray, as a desktop's does before programs
# start: a program started earlier docks later, and whether its start-up
# balloon shows at all would be left to chance.
start_tray_host() {
  start trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true "$@" 2>"$work/tray.log"
  tray_pid=$last_pid
  wait_until 10 tray_is_managed || fail "the tray host does not manage the tray: $(x_session_report)"
}
# Whether a tray host owns the system tray of screen 0, the selection it
# takes once it docks icons. No command-line tool tells a selection's owner.
tray_is_managed() {
  python3 - <<'PY'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
owned = bool(display) and x11.XGetSelectionOwner(display, x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)) != 0
if display:
    x11.XCloseDisplay(display)
sys.exit(0 if owned else 1)
PY
}

# The program copied into a folder of its own, so that its settings file,
# runtime folder and configuration folder are the test's.
install_program() {
  mkdir -p "$work/program" "$work/run" "$work/config"
  chmod 700 "$work/run"
  cp "$1" "$work/program/kestrivane"
  program="$work/program/kestrivane"
  export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
  # No system bus unless a test brings one: the host's services stay out.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-bus"
  # Nor a session bus: notices go to the tray's balloon unless a test brings one.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
}

# The process id of a running copy of the executable $1, found by its path
# (for a process that another program started); only looked up by name.
process_of_program() {
  local p
  for p in $(pgrep -x "$(basename "$1" | cut -c1-15)"); do
    [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$1" ] && { echo "$p"; return 0; }
  done
  return 1
}

# Whether process $1 holds an flock, as the running copy holds its guard.
holds_lock() { grep -q "FLOCK.* $1 " /proc/locks; }

# The ids of the mapped windows of process $1.
visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }

parent_of() { xwininfo -tree -id "$1" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }

root_window() { xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p'; }

width_of() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Width: //p'; }


# Process $1's icon docked in a tray host: a mapped window of its own whose
# parent is not the root window. A window framed by a window manager has
# another parent too, but the window manager marks it with WM_STATE.
docked_icon_of() {
  local root w
  root=$(printf '0x%x' "$(root_window)")
  for w in $(visible_windows "$1"); do
    [ "$(printf '0x%x' "$(parent_of "$w")")" != "$root" ] &&
      ! xprop -id "$w" WM_STATE 2>/dev/null | grep -q '^WM_STATE(WM_STATE)' && { echo "$w"; return 0; }
  done
  return 1
}

# Whether process $1 shows a balloon: a mapped tooltip window of its own.
has_balloon() {
  local w
  for w in $(visible_windows "$1"); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && return 0
  done
  return 1
}

no_balloon() { ! has_balloon "$1"; }

# Closes process $1's start-up balloon with a click, as a person would, so
# that it no longer lies over the icon and takes the clicks meant for it.
dismiss_balloon() {
  local w
  # Slow under load: a balloon that came after the wait would take the clicks.
  wait_until 10 has_balloon "$1" || return 0
  for w in $(visible_windows "$1"); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP &&
      xdotool mousemove --window "$w" 20 20 click 1
  done
  wait_until 3 no_balloon "$1" || fail "a click did not close the balloon"
}

# The colour of the picture in window $1: red, green or blue when pixels of
# that hue stand out, grey when none does; "none", which no check expects,
# when the capture fails. Only strongly coloured pixels count, so that the
# tray's background, or the edge of a balloon over the icon, cannot tip it.
dominant_colour() {
  local pixels
  # import with no window would wait for a click to choose one.
  [ -n "$1" ] || { echo none; return; }
  pixels=$(capture_pixels "$1")
  colour_of_pixels <<<"$pixels"
}

# The pixels of window $1 in ImageMagick's txt: form, as the screen shows
# them where it lies. The capture is of the screen, never of the window
# itself: import holds the X server while it captures, and hangs, holding
# it, for a window that goes meanwhile, as the tray icon's first window does
# when Qt replaces it as it docks.
capture_pixels() {
  local geometry
  geometry=$(xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {if (w > 0 && h > 0) printf "%dx%d+%d+%d", w, h, x, y}')
  [ -n "$geometry" ] || return 0
  timeout -s KILL 10 import -window root -crop "$geometry" miff:- 2>/dev/null |
    convert miff:- +repage -depth 8 txt:- 2>/dev/null || true
}

# The colour, as dominant_colour tells it, of the pixels on standard input in
# ImageMagick's txt: form.
colour_of_pixels() {
  local pixels
  pixels=$(cat)
  grep -q '^0,0: (' <<<"$pixels" || { echo none; return; }
  awk -F'[(),]+' '/^[0-9]+,[0-9]+: \(/ {
      all++; r = $3; g = $4; b = $5
      if (r - (g > b ? g : b) > 60) red++
      else if (g - (r > b ? r : b) > 60) green++
      else if (b - (r > g ? r : g) > 60) blue++
    }
    END {
      best = "grey"; most = all / 20  # a twentieth of the window at least
      if (red > most) { best = "red"; most = red }
      if (green > most) { best = "green"; most = green }
      if (blue > most) best = "blue"
      print best
    }' <<<"$pixels"
}

has_docked_icon() { docked_icon_of "$1" >/dev/null; }

# Presses Return in window $1 as a person would: focus it, then type.
press_return_in() {
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Return
}

# A sandboxed systemd of the test's own with the PostgreSQL unit (see
# tests/support/systemd_sandbox); exits 77, skipped, when it cannot start.
start_sandbox() {
  sandbox_tool="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support/systemd_sandbox" && pwd)/sandbox"
  sandbox_folder="$work/sandbox"
  chmod 755 "$work"  # the database belongs to the postgres user, who must reach it
  "$sandbox_tool" start "$sandbox_folder"
  if [ "$(cat "$sandbox_folder/status")" != ready ]; then
    echo "SKIP: systemd sandbox $(cat "$sandbox_folder/status")"
    exit 77
  fi
  DBUS_SYSTEM_BUS_ADDRESS=$(cat "$sandbox_folder/address")
  export DBUS_SYSTEM_BUS_ADDRESS
  pg_port=$(cat "$sandbox_folder/port")
}
stop_sandbox() { [ -n "${sandbox_folder:-}" ] && "$sandbox_tool" stop "$sandbox_folder" >/dev/null 2>&1 || true; }
# Runs "$@" with the sandbox's unit folders where its systemd sees them, in a
# mount namespace of its own, as a program on a real system sees its own.
in_sandbox_files() {
  unshare --mount --propagation private sh -c 'mount --bind "$1/units" /etc/systemd/system &&
    mount --bind "$1/empty" /usr/lib/systemd/system && shift && exec "$@"' sh "$sandbox_folder" "$@"
}

# systemd's manager from outside: unit METHOD UNIT
unit() {
  case $1 in
    StartUnit | StopUnit) busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 \
      org.freedesktop.systemd1.Manager "$1" ss "$2" replace >/dev/null ;;
    Reload) busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 org.freedesktop.systemd1.Manager Reload ;;
  esac
}
active_state() {
  local path
  path=$(busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 org.freedesktop.systemd1.Manager \
    LoadUnit s "$1" 2>/dev/null | cut -d'"' -f2) || return 1
  busctl get-property org.freedesktop.systemd1 "$path" org.freedesktop.systemd1.Unit ActiveState 2>/dev/null |
    cut -d'"' -f2
}
unit_is() { [ "$(active_state "$1")" = "$2" ]; }
# The icon of process $1 follows kv-postgresql.service as another client
# starts and stops it: green within $2 seconds of the start, red of the stop.
program_icon_is() { [ "$(icon_colour_of "$1")" = "$2" ]; }
icon_follows_outside_start_and_stop() {
  unit StartUnit kv-postgresql.service
  wait_until 30 unit_is kv-postgresql.service active || fail "the unit did not start: $(active_state kv-postgresql.service)"
  wait_until "$2" program_icon_is "$1" green || fail "not green within $2 seconds of the unit becoming active"
  unit StopUnit kv-postgresql.service
  wait_until 30 unit_is kv-postgresql.service inactive || fail "the unit did not stop: $(active_state kv-postgresql.service)"
  wait_until "$2" program_icon_is "$1" red || fail "not red within $2 seconds of the stop"
  # A stop from outside brings a notice, in the tray's balloon where no
  # notification service runs; it lies over the icon and would take the
  # clicks meant for it, and a click on it would show the main window.
  wait_until 10 has_balloon "$1" || fail "no notice of the stop from outside"
  wait_until 30 no_balloon "$1" || fail "the notice's balloon stayed"
}
# The program $1 installed to watch kv-postgresql.service, which runs in a
# sandboxed systemd of the test's own, on a virtual X server with a tray host.
watch_running_postgres_in_a_session() {
  install_program "$1"
  start_sandbox
  printf '[service]\nname=kv-postgresql\n' >"$work/program/kestrivane.ini"
  unit StartUnit kv-postgresql.service
  wait_until 30 unit_is kv-postgresql.service active || fail "the unit did not start: $(active_state kv-postgresql.service)"
  start_x_server
  start_tray_host
}
postgres_accepts() { /usr/lib/postgresql/15/bin/pg_isready -q -h 127.0.0.1 -p "$pg_port"; }
postgres_refuses() { ! postgres_accepts; }

# The pop-up of process $1 that is not a balloon: its tray menu, if open.
tray_menu_of() {
  local w root
  root=$(printf '0x%x' "$(root_window)")
  for w in $(visible_windows "$1"); do
    # The docked icon is override-redirect too, but lives in the tray host.
    [ "$(printf '0x%x' "$(parent_of "$w")")" = "$root" ] || continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
      ! xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && { echo "$w"; return 0; }
  done
  return 1
}
tray_menu_open() { tray_menu_of "$1" >/dev/null; }

# Clicks with the mouse the item of process $1's open tray menu that the
# keyboard has highlighted: the rows of the highlight bar are found in a
# capture of the menu (a strong blue across most of its width).
click_highlighted_menu_item() {
  local menu width y
  menu=$(tray_menu_of "$1") || fail "no tray menu to click in"
  width=$(width_of "$menu")
  y=$(capture_pixels "$menu" | awk -F'[,:() ]+' -v width="$width" '
      /^[0-9]+,[0-9]+: \(/ { if ($5 - ($3 > $4 ? $3 : $4) > 40) bar[$2]++ }
      END { for (row in bar) if (bar[row] > width / 2) { sum += row; rows++ }
            if (rows) print int(sum / rows) }')
  [ -n "$y" ] || fail "no highlighted item in the tray menu"
  xdotool mousemove --window "$menu" $((width / 2)) "$y" click 1
}

# Opens the tray menu of process $1 with a right-click on its icon. Qt
# replaces the icon's window when a tray host announces itself, and a click
# on the window it replaced is lost: a person clicks again, but a second
# miss is a fault. A click only slow to answer must not be taken for a lost
# one: a second click on the icon would close the menu that the first opened.
right_click_icon() {
  wait_until 10 has_docked_icon "$1" || fail "no icon to right-click: $(x_session_report "$1")"
  xdotool mousemove --window "$(docked_icon_of "$1")" 10 10 click 3
}
open_tray_menu() {
  right_click_icon "$1"
  wait_until 10 tray_menu_open "$1" && return 0
  echo "a right-click did not open the tray menu; once more" >&2
  describe_windows "$1" >&2
  right_click_icon "$1"
  wait_until 10 tray_menu_open "$1" || fail "a right-click did not open the tray menu, twice: $(x_session_report "$1")"
}

# The role (WM_WINDOW_ROLE) of window $1. The program gives each of its
# windows one, since most bear the same caption: main for the main window,
# options and about for the dialogs, log for the Log window, box for the
# message boxes.
role_of() { xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/^WM_WINDOW_ROLE(STRING) = "\(.*\)"$/\1/p'; }

# The mapped windows of process $1 whose role is one of $2 (a grep -E pattern).
windows_in_role() {
  local w
  for w in $(visible_windows "$1"); do role_of "$w" | grep -Eqx "$2" && echo "$w"; done
  true
}

# The box or dialog of process $1 that is captioned $2.
box_of() {
  local w
  for w in $(windows_in_role "$1" 'box|options|about|log'); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ] && { echo "$w"; return 0; }
  done
  return 1
}
# Waits for process $1's box or dialog captioned $2 and prints its id.
wait_for_box() { wait_until 15 box_of "$1" "$2" >/dev/null && box_of "$1" "$2"; }
box_gone() { ! box_of "$1" "$2" >/dev/null; }

icon_colour_of() { dominant_colour "$(docked_icon_of "$1")"; }

# A window manager, for close boxes; its own settings, none of the user's.
start_window_manager() { start env HOME="$work" openbox >/dev/null 2>&1; }

# The started program: $kestrivane is its process, once its icon docked and
# its start-up balloon was clicked away. It starts with the end signals'
# default handling, as from a desktop: a background job of this shell would
# ignore SIGINT. What it writes to its standard error goes to the test's too.
start_program() {
  start env --default-signal=TERM,INT,HUP "$program" 2> >(tee "$work/program.log" >&2)
  kestrivane=$last_pid
  wait_until 30 has_docked_icon "$kestrivane" || fail "no tray icon: $(x_session_report "$kestrivane")"
  dismiss_balloon "$kestrivane"
}

# The program $1 installed to watch a service that does not exist, started
# on a virtual X server with a window manager and a tray host.
run_program_without_a_service_in_a_session() {
  install_program "$1"
  printf '[service]\nname=kv-none\n' >"$work/program/kestrivane.ini"
  start_x_server
  start_window_manager
  start_tray_host
  start_program
}

# The main window of process $1, when it is shown.
main_window() { windows_in_role "$1" main | head -n 1; }
window_shown() { [ -n "$(main_window "$1")" ]; }
window_hidden() { [ -z "$(main_window "$1")" ]; }
double_click_icon() { xdotool mousemove --window "$(docked_icon_of "$1")" 10 10 click --repeat 2 --delay 100 1; }
# Double-clicks process $1's icon until its main window is $2, shown or
# hidden. A double-click can be lost: on a window that Qt replaced, or when
# the clicking tool was held up between its two clicks for longer than a
# double-click may take. A person double-clicks again; a second miss is a
# fault. As with a right-click, only one that did nothing for long is lost.
double_click_until() {
  double_click_icon "$1"
  wait_until 10 "window_$2" "$1" && return 0
  echo "a double-click did not leave the main window $2; once more" >&2
  describe_windows "$1" >&2
  double_click_icon "$1"
  wait_until 10 "window_$2" "$1" || fail "a double-click did not leave the main window $2, twice: $(x_session_report "$1")"
}
show_window() { double_click_until "$1" shown; }
hide_window() { double_click_until "$1" hidden; }
# What process $1 shows, for a failure's report.
describe_windows() {
  local w
  echo "windows of process $1:"
  for w in $(visible_windows "$1"); do
    echo "  $w $(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *-geometry //p') parent $(parent_of "$w") role $(role_of "$w")" \
      "$(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/.*= //')"
  done
}

# The window that the window manager has made the active one; whether it is $1.
active_window() { printf '0x%x' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"; }
has_focus() { [ "$(active_window)" = "$(printf '0x%x' "$1")" ]; }

# The text of message box $1: Ctrl+C in a box copies its caption, text and
# buttons, as a person copies them, and the text is the line after the
# second rule. The copy is there once the clipboard's time stamp changed.
clipboard() { timeout 5 xclip -o -selection clipboard "$@" 2>/dev/null || true; }
clipboard_changed_since() { [ "$(clipboard -t TIMESTAMP)" != "$1" ]; }
box_text() {
  local before
  before=$(clipboard -t TIMESTAMP)
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key ctrl+c
  wait_until 5 clipboard_changed_since "$before" || fail "Ctrl+C copied nothing from the box"
  clipboard | tr -d '\r' | awk '/^-+$/ {rules++; next} rules == 2 {print; exit}'
}

# Exit from the tray menu of process $1, confirmed with Return (Yes is the
# default); a program this shell started must end with 0, one that another
# started (a login entry) must end.
exit_program() {
  local confirm
  open_tray_menu "$1"
  xdotool key Up Return
  confirm=$(wait_for_box "$1" "Closing program") || fail "Exit asked nothing"
  press_return_in "$confirm"
  if [ "$(ps -o ppid= -p "$1" | tr -d ' ')" = "$$" ]; then
    wait "$1" || fail "Exit did not end the program with 0"
  else
    wait_until 10 eval "! kill -0 $1 2>/dev/null" || fail "Exit did not end the program"
  fi
}

# A session bus of the test's own with a real notification server (dunst,
# whose left click runs a notice's default action) and a monitor that writes
# every Notify call into $work/notices.log.
start_notification_server() {
  start dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/session_bus"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/session_bus"
  wait_until 10 test -S "$work/session_bus" || fail "no session bus"
  printf '[global]\nmouse_left_click = do_action, close_current\n' >"$work/dunstrc"
  start dunst -config "$work/dunstrc"
  wait_until 10 notification_server_runs || fail "dunst did not take the notification service"
  start dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
    >"$work/notices.log" 2>&1
  # A monitor is told that it lost its own name once it monitors.
  wait_until 10 grep -q NameLost "$work/notices.log" || fail "dbus-monitor does not monitor"
}
notification_server_runs() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'
}
# The bodies of the notices, in order: the fourth string of Notify (after the
# name, icon and summary).
notices() {
  awk '/member=Notify/ {n = 0; next} /^   string "/ && ++n == 4 {sub(/^   string "/, ""); sub(/"$/, ""); print}' \
    "$work/notices.log"
}
notice_count() { notices | wc -l; }
has_notices() { [ "$(notice_count)" -ge "$1" ]; }

# The main process of the sandbox's unit $1, as this machine numbers it: the
# one of its control group whose parent is outside the group.
main_process_of() {
  local procs pid
  procs=$(cat "$(cat "$sandbox_folder/cgroup")/system.slice/$1/cgroup.procs")
  for pid in $procs; do
    echo "$procs" | grep -qx "$(ps -o ppid= -p "$pid" | tr -d ' ')" || { echo "$pid"; return 0; }
  done
  return 1
}
