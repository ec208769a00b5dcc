#!/usr/bin/env bash
# Checks and pictures as a person sees them on a GTK desktop, in its dark
# and its light theme (Adwaita:dark and Adwaita through Qt's GTK platform
# theme): in screenshots of the real program, the unticked and the ticked
# "Start at login" box of the tray menu, the menu's pictures, the tray icon
# and the About picture each have pixels far from the colour around them.
# The screenshots go to $KESTRIVANE_SCREENSHOTS when it names a folder.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

plugins=$(qtpaths6 --plugin-dir 2>/dev/null || true)
[ -e "$plugins/platformthemes/libqgtk3.so" ] ||
  { echo "SKIP: no GTK platform theme for Qt (Debian: qt6-gtk-platformtheme)"; exit 77; }

install_program "$1"
printf '[service]\nname=kv-none\n' >"$work/program/kestrivane.ini"
entry="$XDG_CONFIG_HOME/autostart/kestrivane.desktop"
shots=${KESTRIVANE_SCREENSHOTS:-$work}
start_x_server
start_window_manager
start_tray_host

# Reads a screenshot in ImageMagick's txt: form. A pixel is far from the
# background when a channel differs by 48 or more (of 255); the background
# is the colour most pixels of the screenshot have.
#   pixels far SHOT X Y W H    how many pixels of the rectangle are far
#   pixels lightness SHOT      the background's lightness, 0 to 255
#   pixels bar SHOT            the top and bottom rows of the highlight bar
#   pixels icon SHOT TOP BOTTOM  the first and last columns of the leftmost
#                              run of columns with far pixels in some of
#                              those rows
pixels() {
  python3 - "$@" <<'PY'
import collections, re, sys
command, shot, args = sys.argv[1], sys.argv[2], [int(a) for a in sys.argv[3:]]
image = {}
for line in open(shot):
    m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
    if m:
        x, y, *rgb = map(int, m.groups())
        image[x, y] = tuple(rgb)
background = collections.Counter(image.values()).most_common(1)[0][0]
far = lambda p: max(abs(a - b) for a, b in zip(p, background)) >= 48
if command == "far":
    x0, y0, w, h = args
    print(sum(far(image.get((x, y), background)) for x in range(x0, x0 + w) for y in range(y0, y0 + h)))
elif command == "lightness":
    print((max(background) + min(background)) // 2)
elif command == "bar":
    width = max(x for x, _ in image) + 1
    rows = collections.Counter(y for (x, y), (r, g, b) in image.items() if b - max(r, g) > 40)
    bar = [y for y, n in rows.items() if n > width / 2]
    print(f"{min(bar)} {max(bar)}" if bar else "")
elif command == "icon":
    top, bottom = args
    depth = collections.Counter(x for (x, y), p in image.items() if top <= y <= bottom and far(p))
    # A column far all the way down is the menu's frame, no picture.
    columns = sorted(x for x, n in depth.items() if n <= bottom - top)
    run = columns[:1]
    for x in columns[1:]:
        if x != run[-1] + 1:
            break
        run.append(x)
    print(f"{run[0]} {run[-1]}" if run else "")
PY
}

# Screenshot of window $1, as the screen shows it, into $2 (txt: form) and
# $2.png for a person to look at.
shoot() {
  capture_pixels "$1" >"$2"
  grep -q '^0,0: (' "$2" && convert "$2" "$2.png" 2>/dev/null
}

menu() { tray_menu_of "$kestrivane"; }
height_of() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Height: //p'; }
# Whether the menu, shot into $2, shows the highlight bar on rows $1 ("TOP
# BOTTOM"), anywhere for $1 "anywhere", or anywhere but there for $1
# "anywhere but TOP BOTTOM". A bar drawn also tells that the menu was
# painted before the shot.
bar_is() {
  shoot "$(menu)" "$2" || return 1
  local bar
  bar=$(pixels bar "$2")
  case $1 in
    anywhere) [ -n "$bar" ] ;;
    "anywhere but "*) [ -n "$bar" ] && [ "$bar" != "${1#anywhere but }" ] ;;
    *) [ "$bar" = "$1" ] ;;
  esac
}
# Presses keys $3... in the open menu and shoots it into $2 once its
# highlight bar is as $1 tells (see bar_is).
highlight_and_shoot() {
  local where=$1 shot=$2
  shift 2
  xdotool key "$@"
  wait_until 10 bar_is "$where" "$shot" || fail "$palette: after $*, the highlight is not $where"
}
# Whether window $1, shot into $2, shows more than its background.
drawn() { shoot "$1" "$2" && (($(pixels far "$2" 0 0 "$(width_of "$1")" "$(height_of "$1")") > 0)); }

# Far pixels of shot $1 in the rectangle $2 ("LEFT RIGHT") by $3 ("TOP BOTTOM").
far_in() {
  local left right top bottom
  read -r left right <<<"$2"
  read -r top bottom <<<"$3"
  pixels far "$1" "$left" "$top" $((right - left + 1)) $((bottom - top + 1))
}
must_stand_out() {  # what, count, at least
  (($2 >= $3)) || fail "$palette: $1 has $2 pixels far from the colour around it, fewer than $3"
  echo "$palette: $1 has $2 pixels far from the colour around it"
}

# The tray menu and About of the program started in GTK theme $1, which is
# dark or light as $2 tells.
look_in() {
  palette=$2
  rm -f "$entry"
  QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=$1 start_program

  # Up from no highlight goes to Exit: three up is "Start at login", one
  # more is Options. Each item is shot while the other is highlighted.
  open_tray_menu "$kestrivane"
  highlight_and_shoot anywhere "$work/at-login" Up Up Up
  local at_login options picture
  at_login=$(pixels bar "$work/at-login")
  highlight_and_shoot "anywhere but $at_login" "$shots/$palette-unticked" Up
  options=$(pixels bar "$shots/$palette-unticked")
  local lightness
  lightness=$(pixels lightness "$shots/$palette-unticked")
  case $palette in
    dark) ((lightness < 100)) || fail "the dark theme did not apply: the menu's lightness is $lightness" ;;
    light) ((lightness > 155)) || fail "the light theme did not apply: the menu's lightness is $lightness" ;;
  esac
  # The indicator lies in the column of the items' pictures.
  picture=$(pixels icon "$work/at-login" $options)
  [ -n "$picture" ] || fail "$palette: the Options item of the tray menu shows no picture"
  must_stand_out "the Options picture of the menu" "$(far_in "$work/at-login" "$picture" "$options")" 20
  local unticked ticked
  unticked=$(far_in "$shots/$palette-unticked" "$picture" "$at_login")
  must_stand_out "the unticked Start at login box" "$unticked" 30

  highlight_and_shoot "$at_login" "$work/at-login" Down
  click_highlighted_menu_item "$kestrivane"
  wait_until 5 test -f "$entry" || fail "$palette: a click on Start at login wrote no login entry"
  wait_until 5 eval '! tray_menu_open "$kestrivane"' || fail "$palette: the click left the menu open"
  open_tray_menu "$kestrivane"
  highlight_and_shoot "$options" "$shots/$palette-ticked" Up Up Up Up
  ticked=$(far_in "$shots/$palette-ticked" "$picture" "$at_login")
  # Its frame, as the unticked one's, and the mark inside.
  must_stand_out "the ticked Start at login box" "$ticked" 50
  must_stand_out "the mark in the ticked box, beyond the unticked one," $((ticked - unticked)) 20
  xdotool key Escape

  local icon
  icon=$(docked_icon_of "$kestrivane")
  wait_until 10 drawn "$icon" "$shots/$palette-tray-icon" || fail "$palette: the tray icon shows nothing"
  must_stand_out "the tray icon" "$(far_in "$shots/$palette-tray-icon" "0 $(($(width_of "$icon") - 1))" \
    "0 $(($(height_of "$icon") - 1))")" 60

  open_tray_menu "$kestrivane"
  xdotool key Up Up Return
  local about
  about=$(wait_for_box "$kestrivane" About) || fail "$palette: About opened nothing"
  wait_until 10 drawn "$about" "$shots/$palette-about" || fail "$palette: About shows nothing"
  # The picture lies 32 from the left and 24 from the top, 32 square.
  must_stand_out "the About picture" "$(far_in "$shots/$palette-about" "32 63" "24 55")" 256
  press_return_in "$about"
  wait_until 5 box_gone "$kestrivane" About || fail "$palette: Return did not close About"
  exit_program "$kestrivane"
}

look_in Adwaita:dark dark
look_in Adwaita light
echo "the checks and pictures stand out in the dark and the light theme"
