#!/usr/bin/env bash
# The Debian package as a user meets it: made by CPack, checked by lintian,
# installed with apt-get, the installed /usr/bin/kestrivane run by an
# ordinary user on a virtual X server with a tray host against a sandboxed
# systemd (its icon docks and follows the unit, its settings come from the
# user's configuration folder), then purged, leaving none of its files.
# Usage: deb_package_test.sh BUILD_FOLDER
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
build=$1

[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
if dpkg-query -W -f='${Status}' kestrivane 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIP: a kestrivane package is installed on this machine; this test would replace it"
  exit 77
fi
for tool in lintian apt-get; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done

installed_here=false
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=120 kestrivane >"$work/purge.out" 2>&1; }
clean_up() {
  if $installed_here; then purge || cat "$work/purge.out" >&2; fi
  stop_started
}
trap clean_up EXIT

echo "the package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.out" 2>&1 ||
  { cat "$work/cpack.out"; fail "cpack failed"; }
deb=$(echo "$work"/package/kestrivane_*.deb)
[ -f "$deb" ] || fail "cpack made no kestrivane_*.deb"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' >"$work/depends"
for needed in libqt6widgets6 libqt6gui6 libsystemd0 qt6-qpa-plugins hicolor-icon-theme xdg-utils; do
  grep -qx "$needed" "$work/depends" || fail "the package does not depend on $needed"
done
lintian_status=0
lintian "$deb" >"$work/lintian.out" 2>&1 || lintian_status=$?
grep -E '^[EW]:' "$work/lintian.out" || true
! grep -q '^E:' "$work/lintian.out" || fail "lintian reports errors"
[ "$lintian_status" -eq 0 ] || { cat "$work/lintian.out"; fail "lintian failed with $lintian_status"; }

# The package's folders that are there already stay after the purge.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$work/contents"
while read -r path; do [ -e "$path" ] && echo "$path"; done <"$work/contents" >"$work/there-before"

echo "installed with apt-get"
start_sandbox
installed_here=true
(cd "$work/package" && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  -o DPkg::Lock::Timeout=120 "./$(basename "$deb")") >"$work/install.out" 2>&1 ||
  { cat "$work/install.out"; fail "apt-get install failed"; }
dpkg-query -W -f='${Status}' kestrivane | grep -q 'install ok installed' || fail "the package is not installed"
dpkg -L kestrivane >"$work/listed"
grep -qx /usr/bin/kestrivane "$work/listed" || fail "the package has no /usr/bin/kestrivane"
grep -qx /usr/share/applications/kestrivane.desktop "$work/listed" || fail "the package has no menu entry"

echo "the installed program, run by an ordinary user"
user_home="$work/home"
config="$user_home/.config"
mkdir -p "$config/kestrivane" "$work/run-nobody"
printf '[service]\nname=kv-postgresql\n' >"$config/kestrivane/kestrivane.ini"
chown -R nobody "$user_home" "$work/run-nobody"
chmod 700 "$work/run-nobody"
as_user=(runuser -u nobody -- env HOME="$user_home" XDG_RUNTIME_DIR="$work/run-nobody"
  DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS")
"${as_user[@]}" /usr/bin/kestrivane --help >"$work/help.out"
grep -qF "Settings file: $config/kestrivane/kestrivane.ini" "$work/help.out" ||
  { cat "$work/help.out"; fail "--help does not name the user's settings file"; }
start_x_server
start_tray_host
start "${as_user[@]}" DISPLAY="$DISPLAY" /usr/bin/kestrivane
runner=$last_pid
# runuser waits for the program as its child.
program_of_runner() { pgrep -P "$runner" -x kestrivane; }
wait_until 10 program_of_runner >/dev/null || fail "the installed program did not start"
kestrivane=$(program_of_runner)
[ "$(stat -c %U /proc/"$kestrivane")" = nobody ] || fail "the program does not run as nobody"
[ "$(readlink /proc/"$kestrivane"/exe)" = /usr/bin/kestrivane ] || fail "not the installed program"
wait_until 20 has_docked_icon "$kestrivane" || fail "the installed program's icon did not dock"
icon_is() { [ "$(icon_colour_of "$kestrivane")" = "$1" ]; }
wait_until 10 icon_is red || fail "not red for the stopped unit named in the user's settings, but $(icon_colour_of "$kestrivane")"
icon_follows_outside_start_and_stop "$kestrivane" 3
open_tray_menu "$kestrivane"
xdotool key Up Return
confirm=$(wait_for_box "$kestrivane" "Closing program") || fail "Exit asked nothing"
press_return_in "$confirm"
status=0
wait "$runner" || status=$?
[ "$status" -eq 0 ] || fail "Exit ended the installed program with $status"

echo "purged"
purge || { cat "$work/purge.out"; fail "apt-get purge failed"; }
installed_here=false
! dpkg-query -W -f='${Status}' kestrivane 2>/dev/null | grep -q 'ok installed' || fail "still installed"
left=()
while read -r path; do
  grep -qxF "$path" "$work/there-before" && continue
  [ -e "$path" ] || [ -L "$path" ] && left+=("$path")
done <"$work/listed"
((${#left[@]} == 0)) || fail "the purge left ${left[*]}"
echo "the package installs, runs as an ordinary user, follows the unit and purges cleanly"
