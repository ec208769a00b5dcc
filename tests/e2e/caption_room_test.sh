#!/usr/bin/env bash
# Every box and dialog is wide enough for its caption in the window manager's
# title bar, also a box whose text is much shorter than its caption: openbox
# draws the caption in a window of its title bar, as wide as the frame leaves
# between the icon and the buttons, and that window must hold the caption in
# the font openbox's settings name for titles.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"

install_program "$1"
# A short name, so that Info's box says little under its caption.
printf '[service]\nname=pg\n' >"$work/program/kestrivane.ini"
start_x_server
start_window_manager
start_tray_host
start_program

# The title font of openbox's settings (the test's own configuration folder
# holds none, so openbox reads the system's): family, points and weight.
openbox_settings() {
  local own="$XDG_CONFIG_HOME/openbox/rc.xml"
  [ -f "$own" ] && echo "$own" || echo /etc/xdg/openbox/rc.xml
}
title_font() {
  sed -n '/<font place="ActiveWindow">/,/<\/font>/p' "$(openbox_settings)" | sed -n "s/.*<$1>\(.*\)<\/$1>.*/\1/p"
}
font_file=$(fc-match "$(title_font name):$(title_font weight)" -f '%{file}')
points=$(title_font size)
# openbox's fonts take the screen's resolution, as no Xft.dpi is set here.
dpi=$(xdpyinfo | sed -n 's/^ *resolution: *\([0-9]*\)x.*/\1/p')
[ -n "$font_file" ] && [ -n "$points" ] && [ -n "$dpi" ] || fail "no title font found in $(openbox_settings)"

# The width of text $1 drawn in the title font, its side bearings included.
caption_width() { convert -font "$font_file" -density "$dpi" -pointsize "$points" label:"$1" -format %w info:; }

# The frame openbox put around window $1: its ancestor that is a child of the root window.
frame_of() {
  local w=$1 parent root
  root=$(printf '0x%x' "$(root_window)")
  while parent=$(printf '0x%x' "$(parent_of "$w")") && [ "$parent" != "$root" ]; do w=$parent; done
  echo "$w"
}
# The children of window $1 as "id width height x y", one a line.
children_of() {
  xwininfo -children -id "$1" 2>/dev/null | awk '/^ +0x/ && match($0, / [0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+ /) {
      split(substr($0, RSTART + 1, RLENGTH - 2), g, /[x+]/); print $1, g[1], g[2], g[3], g[4] }'
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# The room openbox leaves for window $1's caption: the width of the shown
# window of its title bar (the frame's child as wide as the client, at its
# top) in which openbox draws the caption, the widest that is wider than
# high (the icon and the buttons are square). Where the frame leaves no
# room, openbox gives that window a width that wraps below zero; 0 then.
caption_room_of() {
  local title id width height _ widest=0
  title=$(children_of "$(frame_of "$1")" | awk -v width="$(width_of "$1")" '$2 == width && $5 == 1 {print $1; exit}')
  [ -n "$title" ] || { echo 0; return; }
  while read -r id width height _; do
    viewable "$id" && ((width > height && width > widest && width <= $(width_of "$title"))) && widest=$width
  done < <(children_of "$title")
  echo "$widest"
}
caption_fits() { (($(caption_room_of "$1") >= $2)); }

# Each box and dialog from the tray menu, with the keys that reach it from the
# menu's bottom, its caption and the key that closes it.
commands=(
  "Info|Up Up Up Up Up|kestrivane|Return"
  "Options|Up Up Up Up|Options|Escape"
  "About|Up Up|About|Return"
  "Exit|Up|Closing program|Escape"
)
for command in "${commands[@]}"; do
  IFS='|' read -r name keys caption closing_key <<<"$command"
  open_tray_menu "$kestrivane"
  # shellcheck disable=SC2086
  xdotool key $keys Return
  box=$(wait_for_box "$kestrivane" "$caption") || fail "$name opened nothing"
  need=$(caption_width "$caption")
  wait_until 5 caption_fits "$box" "$need" ||
    fail "$name's window, $(width_of "$box") wide, leaves its caption \"$caption\" $(caption_room_of "$box")" \
      "of the $need pixels it takes in openbox's title font"
  echo "$name: \"$caption\" takes $need pixels, the title bar has $(caption_room_of "$box")"
  timeout 5 xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key "$closing_key"
  wait_until 5 box_gone "$kestrivane" "$caption" || fail "$closing_key did not close $name's window"
done

start "$program"
second=$last_pid
warning=$(wait_for_box "$second" "kestrivane Warning") || fail "no warning box from a second copy"
need=$(caption_width "kestrivane Warning")
wait_until 5 caption_fits "$warning" "$need" ||
  fail "the second copy's warning leaves its caption $(caption_room_of "$warning") of $need pixels"
echo "second copy's warning: takes $need pixels, the title bar has $(caption_room_of "$warning")"
press_return_in "$warning"
wait "$second" || fail "the second copy did not end with 0 after its warning"
echo "every box and dialog has room for its caption in the window manager's title bar"
