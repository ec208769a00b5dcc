#!/usr/bin/env bash
# The zip for Windows users, made by CPack from the build, unpacked as a user
# would unpack it, and the program run from the unpacked folder under Wine:
# it reads the settings file beside it and its icon follows the service.
#   wine_package_test.sh BUILD_FOLDER TEST_SERVICE_EXE
set -euo pipefail
source "$(dirname "$0")/wine_session.sh"
require_tools cpack unzip i686-w64-mingw32-objdump wine wineserver Xvfb trayer xdotool import

build=$1
test_service=$2

echo "the zip holds the program and its README in one folder"
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null || fail "cpack failed"
zip=$(ls "$work"/package/kestrivane-*-windows-x86.zip) || fail "no zip"
unzip -q "$zip" -d "$work/unpacked"
folder=$(ls -d "$work"/unpacked/kestrivane-*-windows-x86) || fail "no folder in the zip"
[ "$(ls -A "$folder" | sort | tr '\n' ' ')" = "README.txt kestrivane.exe " ] ||
  fail "the zip holds $(ls -A "$folder" | tr '\n' ' ')"
grep -q "Windows 10 or later" "$folder/README.txt" || fail "the README does not say which Windows it needs"
grep -q "kestrivane.ini, next to kestrivane.exe" "$folder/README.txt" &&
  grep -qF '%APPDATA%\kestrivane\kestrivane.ini' "$folder/README.txt" || fail "the README does not name the settings files"
# Notepad before Windows 10 and many Windows tools read bare LF lines as one.
! LC_ALL=C grep -q $'[^\r]$\|^$' "$folder/README.txt" || fail "the README has lines that do not end in CR LF"
! i686-w64-mingw32-objdump -h "$folder/kestrivane.exe" | grep -q '\.debug_' || fail "the program is not stripped"

echo "the unpacked program runs and follows the service"
start_x_server
start_wine_tray_host
start_wine
install_test_service kv-package "$test_service" 0 0
wine_sc start kv-package >/dev/null
wait_until 10 service_is kv-package RUNNING || fail "the service did not start"
printf '[service]\r\nname=kv-package\r\n' >"$folder/kestrivane.ini"
start_windows_program "$folder/kestrivane.exe"
icon_is() { [ "$(icon_colour_of "$desktop")" = "$1" ]; }
# The balloon's tail lies over the icon until it closes.
wait_until 15 wine_balloon_gone "$desktop" || fail "the balloon did not close"
wait_until 3 icon_is green || fail "not green for the running service, but $(icon_colour_of "$desktop")"
wine_sc stop kv-package >/dev/null
wait_until 3 icon_is red || fail "not red once the service stopped, but $(icon_colour_of "$desktop")"
kill -0 "$kestrivane" || fail "the program ended"
echo "the zip's program runs from its own folder"
