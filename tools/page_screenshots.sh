#!/usr/bin/env bash
# page_screenshots.sh <binary> <outdir>
# Photographs every page of the program under Xvfb (root-window PNGs, 1280x1024).
# Needs: xvfb-run, xdotool, ImageMagick (import/convert).
# Click positions are window coordinates of the 1080x800 window; xdotool
# translates them with --window, so the window's screen position does not matter.
# BRAMWELTON_PIANO_CURVES=N in the environment makes the simulated piano a
# model with N touch curves (1..7), its last one selected.
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 <binary> <outdir>" >&2
  exit 2
fi

# Re-exec under a private Xvfb unless we already are inside one.
if [ -z "${PAGE_SHOTS_INNER:-}" ]; then
  export PAGE_SHOTS_INNER=1
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi

BIN=$(readlink -f "$1")
OUT=$2
mkdir -p "$OUT"
OUT=$(readlink -f "$OUT")
LOG="$OUT/shots.log"
: >"$LOG"
TMP=$(mktemp -d)
APP_PID=""

log() { echo "$*" | tee -a "$LOG"; }

cleanup() {
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$APP_PID" 2>/dev/null || break
      sleep 0.3
    done
    kill -9 "$APP_PID" 2>/dev/null
  fi
  rm -rf "$TMP"
}
trap cleanup EXIT

SETTLE=${SETTLE:-1.5}   # seconds after each click

# ---- start the program ---------------------------------------------------
"$BIN" >"$OUT/app_stdout.log" 2>&1 &
APP_PID=$!
log "started $BIN pid $APP_PID on DISPLAY=$DISPLAY"

WID=""
for _ in $(seq 1 60); do   # up to ~30 s for the window to appear
  # The program's own window is the largest of that name; JUCE may map a
  # small helper window before it.
  WID=$(for w in $(xdotool search --onlyvisible --name Bramwelton 2>/dev/null); do
          eval "$(xdotool getwindowgeometry --shell "$w")"
          [ "$WIDTH" -ge 400 ] && echo "$((WIDTH * HEIGHT)) $w"
        done | sort -n | tail -1 | cut -d' ' -f2)
  [ -n "$WID" ] && break
  kill -0 "$APP_PID" 2>/dev/null || { log "program exited early"; exit 1; }
  sleep 0.5
done
[ -n "$WID" ] || { log "no window found"; exit 1; }

eval "$(xdotool getwindowgeometry --shell "$WID")"   # sets X Y WIDTH HEIGHT
WX=$X; WY=$Y
log "window $WID at ${WX},${WY} size ${WIDTH}x${HEIGHT}"

# Park the pointer outside the window so no hover highlight is photographed.
if [ "$WX" -ge 5 ] && [ "$WY" -ge 5 ]; then PARK="2 2"; else PARK="1279 1023"; fi

# ---- helpers ---------------------------------------------------------------
grab() { import -window root "$1" 2>/dev/null; }

# pixel r,g,b at window coords in a root screenshot
pix() {
  convert "$1" -format "%[fx:int(255*p{$(( $2 + WX )),$(( $3 + WY ))}.r)],%[fx:int(255*p{$(( $2 + WX )),$(( $3 + WY ))}.g)],%[fx:int(255*p{$(( $2 + WX )),$(( $3 + WY ))}.b)]" info: 2>/dev/null
}

# main menu = orange logo tile at (42,126) and dark About icon at (1002,758)
is_main_menu() {
  local a b
  a=$(pix "$1" 42 126); b=$(pix "$1" 1002 758)
  IFS=, read -r r g bl <<<"$a"
  IFS=, read -r r2 g2 b2 <<<"$b"
  [ -n "${r:-}" ] && [ -n "${r2:-}" ] || return 1
  [ "$r" -gt 200 ] && [ "$g" -gt 90 ] && [ "$g" -lt 160 ] && [ "$bl" -lt 80 ] &&
    [ "$r2" -lt 140 ] && [ "$g2" -lt 140 ] && [ "$b2" -lt 140 ]
}

wait_main_menu() {   # $1 = max seconds
  local n=$(( $1 * 2 ))
  for _ in $(seq 1 "$n"); do
    grab "$TMP/probe.png"
    is_main_menu "$TMP/probe.png" && return 0
    kill -0 "$APP_PID" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}

click() {   # window x y
  xdotool mousemove --window "$WID" "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.1
  xdotool mousemove $PARK
  sleep "$SETTLE"
}

shot() {   # name
  grab "$OUT/$1.png"
  log "shot $1.png"
}

HOME_X=44;  HOME_Y=44     # home (house) icon, top-left of every page
BACK_X=42;  BACK_Y=44     # back arrow (chooser / metronome panel), same corner

go_home() {
  click $HOME_X $HOME_Y
  if wait_main_menu 3; then return 0; fi
  # A home button that does not work is a fault worth stopping for.
  log "home did not bring back the main menu"
  exit 1
}

# ---- wait for the main menu ---------------------------------------------------
if wait_main_menu 30; then
  log "main menu reached"
else
  log "WARNING: main menu not detected within 30 s; continuing"
fi
sleep 1
xdotool mousemove $PARK

# ---- pages, fixed order -------------------------------------------------------
shot 01_main_menu

click 425 284;  shot 02_voice                       # main menu: Voice tile
click 540 121;  shot 03_voice_main_chooser          # voice page: main voice button "Grand Piano"
click $BACK_X $BACK_Y                               # close chooser (back arrow)
go_home

click 938 765;  shot 04_global_settings             # main menu: Global (gear, bottom right)
click 276 494;  shot 04_global_settings_curve_list  # global page: the curve list opened
xdotool key Escape; sleep 0.5                       # close the list
go_home

click 674 284;  shot 05_rhythm                      # main menu: Rhythm tile
click 1015 97;  shot 06_rhythm_metronome_panel      # rhythm page: sliders icon, top right
click $BACK_X $BACK_Y                               # close panel (back arrow)
go_home

click 425 509;  shot 07_record                      # main menu: Record tile
click 1007 99;  shot 07_record_tempo_panel          # record page: sliders icon, top right
click $BACK_X $BACK_Y                               # close panel (back arrow)
go_home

click 674 509;  shot 08_education                   # main menu: Education tile
go_home

click 1002 765; shot 09_about                       # main menu: About (i, bottom right)
go_home

log "done"
exit 0
