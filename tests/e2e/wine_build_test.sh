#!/usr/bin/env bash
# The Windows build runs no Windows program: configured afresh and built,
# with no Wine prefix named and a home of its own, it leaves that home
# without a Wine prefix (~/.wine), which any Wine run would make. Only
# ctest runs the test programs, in the tests' own prefix.
#   wine_build_test.sh SOURCE_FOLDER
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
source_folder=$1
build="$work/build"
home="$work/home"
mkdir -p "$home"

# The configuring finds the cached Qt through the caller's home.
env -u WINEPREFIX "$source_folder/scripts/configure-windows" -B "$build" >"$work/configure.log" 2>&1 ||
  fail "configuring failed: $(tail -20 "$work/configure.log")"
# A test program of each kind: plain and GUI, both listed by the same rule.
env -u WINEPREFIX HOME="$home" cmake --build "$build" --target ini_text_test frm_about_test \
  >"$work/build.log" 2>&1 || fail "the build failed: $(tail -20 "$work/build.log")"
[ -f "$build/tests/ini_text_test.exe" ] && [ -f "$build/tests/frm_about_test.exe" ] ||
  fail "the build made no test programs"
[ ! -e "$home/.wine" ] || fail "the build ran Wine, which made $home/.wine: $(grep -m3 -i wine "$work/build.log")"
echo "the build ran no Wine"
