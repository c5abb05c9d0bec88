#!/usr/bin/env bash
# Plays the game in a real window, as a player does: the SDL backend on a private X
# server (Xvfb, on a display number locked as its own), real X input at a person's pace
# (xdotool, each press held 100 ms) and screenshots of the window (xwd) checked for
# what the game draws where the pointer is. These plays in each given build, side by
# side, each on its own X server:
#   menu     each main-menu row lit under the pointer; a click on EXIT GAME opens the
#            question and a tap of Y answers it (status 0)
#   mission  a right click on a soldier selects him, the marks drawn round him, and on
#            the tank likewise; a key let go while Alt is held stops the view
#            scrolling; Alt+X opens the quit question and a tap of Y answers it
#            (status 0)
#   close    the window's close ends the program with status 0; the game's window is
#            the only one it ever showed
#   xgone    the X server killed under the menu ends the program with a message and a
#            non-zero status within a few seconds
#   boxgone  the X server killed under a fatal error's box (the set has no country.ini)
#            ends the program and the copy of it that shows the box
#   destroyed the window destroyed by another client ends the program with a message
#            and a non-zero status, no crash
#   box640, box1024  a fatal error (a folder in place of a level file) on a 640 by 480
#            and a 1024 by 768 screen: its text on standard error while its box is up,
#            the box wholly on the screen and no wider than 640 pixels, the reason on its
#            first lines; Return, with the pointer off the box, closes it and the
#            program ends with a non-zero status
# After each play no process of the game (or a copy of it) is left on its display.
#
#   tools/window/window.sh [--keep DIR] [BUILD_DIR...]   (default: build/release build/asan)
#
# Every wait is on a condition with a generous deadline, so a busy machine only slows it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
keep=""
if [ "${1:-}" = "--keep" ]; then
  keep=$2
  shift 2
fi
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$root/build/release" "$root/build/asan")
for i in "${!builds[@]}"; do
  builds[$i]=$(cd "${builds[$i]}" && pwd)
done
for tool in Xvfb xdotool xwd xwininfo convert; do
  command -v "$tool" >/dev/null || { echo "window: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done
for b in "${builds[@]}"; do
  for program in game/gamebeg/tavrosk tools/gendata/gendata tools/window/xclose; do
    [ -x "$b/$program" ] || { echo "window: $b/$program is missing (a build with TAVROSK_SDL)" >&2; exit 1; }
  done
done

# The sanitizer build: the system's SDL and X libraries keep memory to the end, some of
# it from plug-ins unloaded before the leak check, whose leaks cannot be named for a
# suppression; the leak check is left to the unit tests here. No sound device and no
# GL driver are used (neither is what is played here).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrosk-window-XXXXXX")
cleanup() {
  local p
  for p in $(jobs -p); do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"${builds[0]}/tools/gendata/gendata" --menu "$work/sets/menu" >/dev/null
"${builds[0]}/tools/gendata/gendata" "$work/sets/mission" >/dev/null
# A set whose start-up ends in a fatal error's box.
cp -r "$work/sets/menu" "$work/sets/fatal"
rm "$work/sets/fatal/country.ini"
# A set whose first mission's collision map is a folder: its loading ends in a fatal
# error's box that names the file and why, then where it was looked for.
cp -r "$work/sets/mission" "$work/sets/badlevel"
rm "$work/sets/badlevel/QJ_DATA/levels/lev_01/colmap.map"
mkdir "$work/sets/badlevel/QJ_DATA/levels/lev_01/colmap.map"

# ---- one play: its X server, its game, its checks (run in a subshell of its own)

fail() {
  echo "window: $play: $* (display ${DISPLAY:-none})" >&2
  [ -s "$run/xvfb.log" ] && sed 's/^/  xvfb| /' "$run/xvfb.log" | tail -n 10 >&2
  [ -s "$run/game.log" ] && sed 's/^/  game| /' "$run/game.log" | grep -v "ALSA lib" | tail -n 20 >&2
  exit 1
}

# waitfor SECONDS COMMAND...: polls the command until it succeeds.
waitfor() {
  local until=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$until" ] || return 1
    sleep 0.2
  done
}

# start_x WIDTH HEIGHT: this play's own X server. The number is chosen here, clear of
# the low ones desktops and other test runs take, and given to Xvfb explicitly: then
# Xvfb takes the display's lock file and refuses a number another server holds (a
# number Xvfb picks itself with -displayfd is not locked). The server is used once its
# lock names it and it answers with its size. It does not reset
# when its last client leaves: the checks' short connections would otherwise reset it
# under a game just connecting, which then finds no display.
start_x() {
  local width=$1 height=$2 try n
  for try in 1 2 3 4 5 6 7 8; do
    n=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 900))
    Xvfb ":$n" -screen 0 "${width}x${height}x24" -nolisten tcp -noreset >"$run/xvfb.log" 2>&1 &
    xpid=$!
    if waitfor 60 x_settled "$n" "$width" "$height" && x_ours "$n" "$width" "$height"; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
    echo "window: $play: display :$n is taken; another" >&2
  done
  fail "no X server of its own could be started"
}
# The server answers as this play's own, or has ended (its number was taken).
x_settled() { x_ours "$@" || ! kill -0 "$xpid" 2>/dev/null; }
x_ours() {
  local n=$1 width=$2 height=$3
  kill -0 "$xpid" 2>/dev/null || return 1
  [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xpid" ] || return 1
  [ "$(DISPLAY=":$n" xdotool getdisplaygeometry 2>/dev/null)" = "$width $height" ]
}

find_window() {
  alive || fail "the game ended before its window showed"
  win=$(xdotool search --onlyvisible --name '^Tavrosk$' 2>/dev/null | head -n 1)
  [ -n "$win" ]
}

# start_game SET [SWITCH...]
start_game() {
  mkdir -p "$run/data"
  cp -r "$work/sets/$1/." "$run/data"
  shift
  (cd "$run/data" && exec "$build/game/gamebeg/tavrosk" --data "$run/data" "$@") >"$run/game.log" 2>&1 &
  gpid=$!
  waitfor 120 find_window || fail "no game window"
}

shot() {
  # Little compression: the stage takes many shots, and only reads them back.
  xwd -root -silent | convert xwd:- -define png:compression-level=1 "$run/$1.png"
}

# count SHOT X Y W H CONDITION: pixels of the rectangle whose colour meets the
# condition (an ImageMagick -fx expression on r, g, b from 0 to 1).
count() {
  convert "$run/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -fx "($6)?1:0" -format '%[fx:round(mean*w*h)]' info:
}

# Input at a person's pace: each press held 100 ms.
press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
}
moveto() { xdotool mousemove --window "$win" "$1" "$2"; }
click() {
  moveto "$1" "$2"
  sleep 0.1
  xdotool mousedown "${3:-1}"
  sleep 0.1
  xdotool mouseup "${3:-1}"
}

alive() { kill -0 "$gpid" 2>/dev/null; }
# A process of the game's program on this play's display: the game, or a copy of it (the
# copy that shows a message box).
# The program is compared by file (-ef), without a process of its own for each of the
# machine's processes: polled, that was most of this stage's processor time.
ours_left() {
  local p exe=$build/game/gamebeg/tavrosk
  for p in /proc/[0-9]*; do
    [ "$p/exe" -ef "$exe" ] || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && return 0
  done
  return 1
}
none_left() { ! ours_left; }
ended() { ! alive; }

# expect_end SECONDS STATUS: the game ends within the time with the status ("nonzero"
# for any other than 0).
expect_end() {
  waitfor "$1" ended || fail "still running ${1}s after it was told to end"
  local status=0
  wait "$gpid" || status=$?
  if [ "$2" = nonzero ]; then
    [ "$status" -ne 0 ] || fail "ended with status 0 where a failure was due"
    [ "$status" -lt 128 ] || fail "ended by signal $((status - 128))"
  else
    [ "$status" -eq "$2" ] || fail "ended with status $status, not $2"
  fi
}

# ---- the main menu
highlight='r>b+0.08&&r>0.45'   # the lit row's blend is yellow; the others are blue
lit_row() {
  local row=$1
  local y=$((50 + 55 * row))
  shot "row$row"
  [ "$(count "row$row" 120 "$y" 400 36 "$highlight")" -gt 100 ] || return 1
  # No other row lit.
  local other
  for other in 0 1 2 3 4 5 6; do
    [ "$other" = "$row" ] && continue
    [ "$(count "row$row" 120 $((50 + 55 * other)) 400 36 "$highlight")" -lt 20 ] || return 1
  done
}
# A row is lit by the pointer once the credits roll (which starts when the pointer
# rests) is over; both axes move, as a hand's do.
hover_row() {
  moveto 300 $((50 + 55 * $1 + 10))
  sleep 0.1
  moveto 320 $((50 + 55 * $1 + 18))
  sleep 0.3
  lit_row "$1"
}

play_menu() {
  start_x 1024 768
  start_game menu
  local row
  for row in 0 1 2 3 4 5 6; do
    waitfor 60 hover_row "$row" || fail "row $row is not lit under the pointer"
  done
  # EXIT GAME clicked (the pointer brought there on both axes): the question comes with
  # its NO row lit. The rows' checks above are slow on a busy machine and the pointer
  # rests meanwhile, so the credits roll may be up: a click then only ends it, as it
  # does for a player, who clicks again.
  question() {
    shot question
    [ "$(count question 120 265 400 36 "$highlight")" -gt 100 ]
  }
  exit_game() {
    moveto 300 $((50 + 55 * 6 + 8))
    click 320 $((50 + 55 * 6 + 18))
    waitfor 5 question
  }
  waitfor 60 exit_game || fail "a click on EXIT GAME did not open the question"
  xdotool key y   # a tap: pressed and let go at once
  expect_end 60 0
}

# ---- the first mission
grass='g>r+0.15&&g>b+0.15'
in_view() {
  shot view
  [ "$(count view 20 40 400 120 "$grass")" -gt 40000 ]
}
# The launch screen and the start animation each wait for a key.
reach_view() {
  in_view && return 0
  press space
  return 1
}
marks='g>0.88&&r<0.5&&b<0.5'   # the selection's bright green
arrow='g>0.7&&r<0.3&&b<0.3'      # the game's pointer, a green arrow with its tip at the hot spot

# One pointer: the game draws its arrow where the X pointer is, not elsewhere.
pointer_at() {
  moveto "$1" $(($2 + 6))
  sleep 0.1
  moveto "$1" "$2"
  sleep 0.3
  shot pointer
  [ "$(count pointer "$1" "$2" 12 14 "$arrow")" -gt 5 ] &&
    [ "$(count pointer $(($1 - 20)) $(($2 - 40)) 40 36 "$arrow")" -eq 0 ] &&
    [ "$(count pointer $(($1 - 20)) $(($2 + 14)) 40 36 "$arrow")" -eq 0 ]
}

# marks_round SHOT AREA_X AREA_Y LEFT TOP RIGHT BOTTOM: the selection's marks in the
# 90 by 90 area from (AREA_X, AREA_Y) reach round the rectangle.
marks_round() {
  local w h x y
  # (No marks at all trim to nothing, which ImageMagick warns of.)
  read -r w h x y <<<"$(convert "$run/$1.png" -crop "90x90+$2+$3" +repage -fx "($marks)?1:0" -trim \
    -format '%w %h %X %Y' info: 2>/dev/null)"
  [ -n "$y" ] || return 1
  x=$(($2 + ${x#+}))
  y=$(($3 + ${y#+}))
  [ "$x" -le "$4" ] && [ "$y" -le "$5" ] && [ $((x + w - 1)) -ge "$6" ] && [ $((y + h - 1)) -ge "$7" ]
}

play_mission() {
  start_x 1024 768
  start_game mission
  # The pointer rests on the view as the mission starts: left over the panel on the
  # right, it would stand at the view's right edge and scroll it (the mission keeps the
  # pointer within the view).
  moveto 224 240
  waitfor 120 reach_view || fail "the mission's view never showed"
  waitfor 30 pointer_at 300 200 || fail "the game's pointer is not drawn where the X pointer is"
  # The second soldier of the squad stands at (206, 360) of the window, his picture
  # from row 352 to his feet on row 368; he is picked within 8 pixels of his feet.
  moveto 200 330
  sleep 0.3
  shot before
  [ "$(count before 190 320 60 60 "$marks")" -lt 10 ] || fail "selection marks before any click"
  # The brackets stand centred on him: as much of them left of his middle as right of
  # it, and none past his right side; and they reach round him from his head to his feet.
  selected() {
    shot selected
    [ "$(count selected 182 320 24 60 "$marks")" -gt 10 ] &&
      [ "$(count selected 207 320 24 60 "$marks")" -gt 10 ] &&
      [ "$(count selected 232 320 24 60 "$marks")" -lt 5 ] &&
      marks_round selected 170 310 204 352 211 368
  }
  # Clicked again as a player would while the desktop's start may still be running.
  # The pointer leaves only once the click's release has been seen where it was made:
  # let go of elsewhere, it would be an order to go there.
  select_soldier() {
    click 206 364 3
    sleep 0.2
    moveto 200 330
    waitfor 3 selected
  }
  waitfor 30 select_soldier || fail "a right click on the soldier did not draw his selection marks on him"
  # The tank below the squad lies round its point, (224, 432) of the window: its
  # brackets reach round its hull.
  tank_marked() {
    shot tank
    marks_round tank 180 374 216 420 232 442
  }
  select_tank() {
    click 224 432 3
    sleep 0.2
    moveto 200 330
    waitfor 3 tank_marked
  }
  waitfor 30 select_tank || fail "a right click on the tank did not draw its selection marks round it"

  # Up held scrolls the view; let go while Alt is held, the view stops (well before
  # the map's edge would stop it).
  # Compared: the middle of the view, away from the map's edges (their snow moves);
  # the pointer (whose tag cycles) below it.
  top='-crop 320x150+60+100'
  moveto 200 330
  xdotool keydown Up
  sleep 0.3
  xdotool keydown alt
  sleep 0.1
  xdotool keyup Up
  sleep 0.1
  xdotool keyup alt
  sleep 0.5
  shot after1
  sleep 0.5
  shot after2
  # shellcheck disable=SC2086
  local moved
  moved=$(convert "$run/after1.png" $top "$run/after2.png" $top -compose difference -composite -fx '(r+g+b>0.1)?1:0' \
    -format '%[fx:round(mean*w*h)]' info:)
  [ "$moved" -lt 500 ] || fail "the view scrolls on after Up was let go under Alt ($moved pixels changed)"
  # shellcheck disable=SC2086
  moved=$(convert "$run/before.png" $top "$run/after2.png" $top -compose difference -composite -fx '(r+g+b>0.1)?1:0' \
    -format '%[fx:round(mean*w*h)]' info:)
  [ "$moved" -gt 500 ] || fail "Up held did not scroll the view"

  # Alt+X: the quit question; a tap of Y ends the program.
  xdotool keydown alt
  sleep 0.05
  press x
  xdotool keyup alt
  asked() {
    shot quit
    # The question's box (its YES and NO side by side in it) on the view.
    [ "$(count quit 136 216 172 80 'b>r+0.2&&b>0.35')" -gt 5000 ]
  }
  waitfor 30 asked || fail "Alt+X did not open the quit question"
  xdotool key y
  expect_end 60 0
}

# Windows mapped on the server, as xev saw them on the root (hexadecimal ids).
mapped_windows() {
  awk '/^MapNotify/ { getline; if (match($0, /window 0x[0-9a-f]+/)) print substr($0, RSTART + 7, RLENGTH - 7) }' "$run/xev.log" | sort -u
}

play_close() {
  start_x 1024 768
  xev -root -event substructure >"$run/xev.log" 2>&1 &
  start_game menu
  waitfor 60 hover_row 0 || fail "the menu did not come"
  # The only window ever shown is the one that stays (SDL may replace the first one it
  # makes; a player would see it come and go, and an X tool could hold its stale id).
  local others
  others=$(mapped_windows | grep -vx "$(printf '0x%x' "$win")" || true)
  [ -z "$others" ] || fail "windows shown besides the game's $(printf '0x%x' "$win"): $(echo $others)"
  "$build/tools/window/xclose" "$win" || fail "xclose failed"
  expect_end 60 0
}

play_xgone() {
  start_x 1024 768
  start_game menu
  waitfor 60 hover_row 0 || fail "the menu did not come"
  kill "$xpid"
  expect_end 10 nonzero
  grep -q "display went away" "$run/game.log" || fail "no message on standard error"
  waitfor 10 none_left || fail "a process of the game is left"
}

play_boxgone() {
  start_x 1024 768
  start_game fatal
  box_up() {
    alive || fail "the game ended before its error box showed"
    # (xdotool's search does not find SDL's box; the window tree names it.)
    xwininfo -root -tree 2>/dev/null | grep -q '^ *0x[0-9a-f]* "Error": '
  }
  waitfor 60 box_up || fail "no error box"
  kill "$xpid"
  expect_end 10 nonzero
  waitfor 10 none_left || fail "a process of the game is left after its display went"
  # The copy showing the box runs none of the program's own code when its display goes
  # (a copy forked from the program's threads may hang on a lock held for good there).
  [ "$(grep -c "display went away" "$run/game.log")" -le 1 ] || fail "the box's copy ran the program's display-lost ending"
}

# The error box's place and size on the root: X Y WIDTH HEIGHT (nothing when none is up).
box_geometry() {
  xwininfo -root -tree 2>/dev/null | awk '/^ *0x[0-9a-f]* "Error": / {
    split($NF, g, "+"); split($(NF-1), s, "x"); split(s[2], h, "+"); print g[2], g[3], s[1], h[1]; exit }'
}

# play_box WIDTH HEIGHT: a fatal error's box on a screen of that size.
play_box() {
  local width=$1 height=$2 x y w h
  start_x "$width" "$height"
  start_game badlevel /QH:1
  box_shown() {
    alive || fail "the game ended before its error box showed"
    [ -n "$(box_geometry)" ]
  }
  waitfor 120 box_shown || fail "no error box"
  read -r x y w h <<<"$(box_geometry)"
  shot box
  # Whole on the screen, and as narrow as the smallest screen.
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$width" ] && [ $((y + h)) -le "$height" ] ||
    fail "the box at ${w}x${h}+${x}+${y} is not wholly on the ${width}x${height} screen"
  [ "$w" -le 640 ] || fail "the box is $w pixels wide"
  # Its text on standard error while it is up, the reason first; on the box the reason's
  # line is dark type in the box's top left (the kind of report above it).
  grep -q "Bad level file QJ_DATA.levels.lev_01.colmap.map: a folder stands in place of the file" "$run/game.log" ||
    fail "the fatal error's text is not on standard error"
  [ "$(grep -n "a folder stands in place" "$run/game.log" | cut -d: -f1)" -lt \
    "$(grep -n "was looked for in" "$run/game.log" | cut -d: -f1)" ] || fail "the reason does not come first"
  [ "$(count box $((x + 10)) $((y + 40)) 300 30 'r<0.3&&g<0.3&&b<0.3')" -gt 100 ] ||
    fail "no reason on the box's first lines"
  # Return closes it where the pointer is not on it: the box has the keyboard.
  xdotool mousemove --sync 2 2
  press Return
  expect_end 30 nonzero
  waitfor 10 none_left || fail "a process of the game is left"
}
play_box640() { play_box 640 480; }
play_box1024() { play_box 1024 768; }

play_destroyed() {
  start_x 1024 768
  start_game menu
  waitfor 60 hover_row 0 || fail "the menu did not come"
  xdotool windowclose "$win"
  expect_end 10 nonzero
  grep -q "window .* was destroyed from outside" "$run/game.log" || fail "no message on standard error"
  waitfor 10 none_left || fail "a process of the game is left"
}

pids=()
names=()
for i in "${!builds[@]}"; do
  for play in menu mission close xgone boxgone destroyed box640 box1024; do
    (
      build=${builds[$i]}
      run="$work/$i/$play"
      mkdir -p "$run"
      xpid=""
      gpid=""
      trap 'kill $gpid $xpid 2>/dev/null || true' EXIT
      "play_$play"
      echo "window: $build: $play passed"
    ) &
    pids+=($!)
    names+=("${builds[$i]}: $play")
  done
done
status=0
for k in "${!pids[@]}"; do
  wait "${pids[$k]}" || { status=1; echo "window: ${names[$k]} FAILED" >&2; }
done
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp -r "$work/." "$keep"
fi
exit $status
