#!/usr/bin/env bash
# The real program, run by an ordinary user whom polkit asks for a password
# to start a unit of a real systemd: while the desktop's agent waits for the
# person, the tray icon and the window keep answering, and a password typed
# after half a minute (longer than systemd itself waits for polkit) still
# starts the unit, which the box then reports.
#   password_prompt_test.sh PROGRAM POLKIT_CLIENT
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
polkit_client=$2
user=kve-prompt
password=kve-Prompt-Pass-5521

remove_user() { userdel "$user" >/dev/null 2>&1 || true; groupdel "$user" >/dev/null 2>&1 || true; }
# nsenter stops itself when its child stops, and systemd stops every process
# of the sandbox for a moment as it shuts down: an nsenter of ours, left
# stopped, would never end. They are killed outright first.
entered=()
kill_entered() { local pid; for pid in "${entered[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; }
trap 'kill_entered; stop_started; remove_user' EXIT

for tool in /usr/lib/polkit-1/polkitd /usr/bin/pkttyagent nsenter setpriv useradd chpasswd; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
install_program "$1"
start_sandbox
remove_user
useradd -M -U -s /usr/sbin/nologin "$user"
echo "$user:$password" | chpasswd
cat >"$sandbox_folder/polkit-rules/50-kestrivane-prompt.rules" <<RULES
polkit.addRule(function(action, subject) {
  if (action.id == "org.freedesktop.systemd1.manage-units" && subject.user == "$user")
    return polkit.Result.AUTH_SELF_KEEP;
  return polkit.Result.NOT_HANDLED;
});
RULES
chmod 644 "$sandbox_folder/polkit-rules/50-kestrivane-prompt.rules"
busctl call org.freedesktop.systemd1 /org/freedesktop/systemd1 org.freedesktop.systemd1.Manager \
  RestartUnit ss polkit.service replace >/dev/null
wait_until 10 unit_is polkit.service active || fail "polkitd did not start"

printf '[service]\nname=kv-sleeper\n' >"$work/program/kestrivane.ini"
mkdir -p "$work/home"
chown -R "$user:" "$work/program" "$work/run" "$work/config" "$work/home"
start_x_server
start_window_manager
start_tray_host

# The program and the agent run in the sandbox's PID and mount namespaces,
# where polkitd and the bus know processes by the numbers they have there.
systemd_pid=$(cat "$(cat "$sandbox_folder/cgroup")/init.scope/cgroup.procs")
in_sandbox=(nsenter --target "$systemd_pid" --pid --mount --)
# The user's own environment, and the sanitizers' settings of a sanitized build.
start "${in_sandbox[@]}" setpriv --reuid="$user" --regid="$user" --init-groups -- env -i PATH=/usr/bin:/bin \
  DISPLAY="$DISPLAY" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
  DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" "$program"
launcher=$last_pid
entered+=("$launcher")
# The program's number in the sandbox, which its windows carry (_NET_WM_PID).
inner_pid() {
  local p
  for p in $(pgrep -f "^$program\$"); do
    grep -q "^NSpid:" "/proc/$p/status" && awk '/^NSpid:/ {print $NF}' "/proc/$p/status" && return 0
  done
  return 1
}
wait_until 10 inner_pid >/dev/null || fail "the program did not start"
kestrivane=$(inner_pid)
wait_until 10 has_docked_icon "$kestrivane" || fail "no tray icon: $(x_session_report)"
dismiss_balloon "$kestrivane"
icon_is() { [ "$(icon_colour_of "$kestrivane")" = "$1" ]; }
wait_until 5 icon_is red || fail "not red for the stopped unit, but $(icon_colour_of "$kestrivane")"

start "${in_sandbox[@]}" "$polkit_client" --agent-for "$kestrivane" --late "$password" >"$work/agent.log"
entered+=("$last_pid")
agent_says() { grep -qx "$1" "$work/agent.log"; }
wait_until 15 agent_says ready || fail "the agent did not register: $(cat "$work/agent.log")"

echo "Start from the tray menu: the agent asks for the password"
open_tray_menu "$kestrivane"
xdotool key Down Return
wait_until 15 agent_says prompt || fail "no password prompt"
asked=$(now_ms)

echo "while the prompt waits, the tray icon and the window answer"
show_window "$kestrivane"
wmctrl -i -c "$(main_window "$kestrivane")"
wait_until 5 window_hidden "$kestrivane" || fail "the close box did not hide the window during the prompt"
open_tray_menu "$kestrivane"
xdotool key Escape
agent_says answered && fail "the agent answered before the checks were done: they did not run during the prompt"

echo "the password typed half a minute later still starts the unit"
wait_until 40 agent_says answered || fail "the agent did not answer"
box=$(wait_for_box "$kestrivane" kestrivane) || fail "no result box after the password"
text=$(box_text "$box")
[ "$text" = "kv-sleeper - Running" ] || fail "the box said \"$text\" after $(($(now_ms) - asked)) ms"
unit_is kv-sleeper.service active || fail "the unit did not start"
press_return_in "$box"

open_tray_menu "$kestrivane"
xdotool key Up Return
confirm=$(wait_for_box "$kestrivane" "Closing program") || fail "Exit asked nothing"
press_return_in "$confirm"
wait "$launcher" || fail "Exit did not end the program with 0"
echo "the prompt waited for the person, and the program kept answering"
