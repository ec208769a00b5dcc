#!/usr/bin/env bash
# What `cmake --install` puts where: the program, its menu entry, its icon in
# the hicolor theme at every size (the blue cylinder), the AppStream
# metadata, the manual page and the users' README, each passing its validator with
# no error or warning.
# Usage: install_tree_test.sh BUILD_FOLDER RENDERER
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
build=$1 renderer=$2
root="$work/root"

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
sizes="16 22 24 32 48 64 128 256"
expected=(
  usr/bin/kestrivane
  usr/share/applications/kestrivane.desktop
  usr/share/metainfo/org.example.kestrivane.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/kestrivane.svg
  usr/share/man/man1/kestrivane.1.gz
  usr/share/doc/kestrivane/README.md
  usr/share/doc/kestrivane/copyright
  usr/share/doc/kestrivane/changelog.gz
)
for size in $sizes; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/kestrivane.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
  fail "the installed files differ from those expected (< missing, > not expected)"

echo "the menu entry"
entry="$root/usr/share/applications/kestrivane.desktop"
desktop-file-validate "$entry" >"$work/desktop.out" 2>&1 || true
cat "$work/desktop.out"
! grep -Eq ': (error|warning|hint):' "$work/desktop.out" || fail "desktop-file-validate found fault with the entry"
# One main category, so that the menus show the program once.
grep -qx 'Categories=System;Monitor;' "$entry" || fail "not in the System menu's Monitor category alone"
exec_program=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$root/usr/bin/$exec_program" ] || fail "the entry runs $exec_program, which is not installed"
[ "$(sed -n 's/^Icon=//p' "$entry")" = kestrivane ] || fail "the entry's icon is not the program's"

echo "the AppStream metadata"
status=0
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.xml >"$work/appstream.out" 2>&1 || status=$?
cat "$work/appstream.out"
[ "$status" -eq 0 ] || fail "appstreamcli validate failed with $status"
! grep -Eq '^(E|W):' "$work/appstream.out" || fail "appstreamcli found errors or warnings"
grep -q '<launchable type="desktop-id">kestrivane.desktop</launchable>' "$root"/usr/share/metainfo/*.xml ||
  fail "the metadata does not name the menu entry"

echo "the icon: the blue cylinder at every size"
icons="$root/usr/share/icons/hicolor"
for size in $sizes; do
  picture="$icons/${size}x$size/apps/kestrivane.png"
  [ "$(identify -format '%wx%h' "$picture")" = "${size}x$size" ] || fail "the ${size}x$size icon is $(identify -format '%wx%h' "$picture")"
  [ "$(convert "$picture" -depth 8 txt:- | colour_of_pixels)" = blue ] || fail "the ${size}x$size icon is not blue"
done
"$renderer" "$icons/scalable/apps/kestrivane.svg" "$work/scalable.png" 64 64
[ "$(convert "$work/scalable.png" -depth 8 txt:- | colour_of_pixels)" = blue ] || fail "the scalable icon is not blue"

echo "the manual page"
zcat "$root/usr/share/man/man1/kestrivane.1.gz" >"$work/kestrivane.1"
man --warnings -l "$work/kestrivane.1" 2>"$work/man.out" >/dev/null
! [ -s "$work/man.out" ] || { cat "$work/man.out"; fail "man found fault with the manual page"; }
grep -q '^\.SH POLKIT' "$work/kestrivane.1" || fail "the manual page says nothing of polkit"

echo "the users' README"
readme="$root/usr/share/doc/kestrivane/README.md"
cmp -s "$readme" "$(dirname "$0")/../../resources/linux/README.md" || fail "the installed README is not the users' one"
! grep -Eq 'scripts/|ctest|CMake' "$readme" || fail "the installed README speaks of building and testing"
for topic in 'Options' 'polkit agent' 'polkit.addRule' 'Start at login' 'kestrivane.ini'; do
  grep -qF "$topic" "$readme" || fail "the installed README says nothing of $topic"
done
echo "the installed files are where they belong and pass their validators"
