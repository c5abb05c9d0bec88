#!/usr/bin/env bash
# A cut of the room in two that heals, by hand (not part of the test command; needs root).
#
#   tests/platform/net/cut_figures.sh BUILD_DIR [lobby|mission] [SECONDS]
#
# Four copies of the game program, headless on scripted input, meet in a lobby room: ann
# (who creates it) and bob in one network namespace, carol and dave in another, the two
# joined by one virtual link. With `mission` ann starts the game (network level 2). The
# link is then taken down for SECONDS (default 15, past the 10 s silence limit: packets
# are lost, nothing is closed) and brought up again. What each program last said is
# printed: one group plays on, and each machine out of it says the connection was lost.
set -u
build=$(realpath "$1")
mode=${2:-mission}
cut=${3:-15}
run=$(mktemp -d "${TMPDIR:-/tmp}/cut-XXXXXX")
program=$build/game/gamebeg/tavrosk
gendata=$build/tools/gendata/gendata
a=tavrosk-cut-a
b=tavrosk-cut-b
cleanup() {
  for n in ann bob carol dave; do [ -f "$run/$n/pid" ] && kill "$(cat "$run/$n/pid")" 2>/dev/null; done
  ip netns del $a 2>/dev/null
  ip netns del $b 2>/dev/null
}
trap cleanup EXIT
cleanup
ip netns add $a && ip netns add $b || exit 1
ip link add cut-a type veth peer name cut-b
ip link set cut-a netns $a
ip link set cut-b netns $b
ip -n $a addr add 10.231.0.1/24 dev cut-a
ip -n $b addr add 10.231.0.2/24 dev cut-b
for ns in $a $b; do ip -n $ns link set lo up; done
ip -n $a link set cut-a up
ip -n $b link set cut-b up
link() { ip -n $a link set cut-a "$1"; ip -n $b link set cut-b "$1"; }

# The lobby's screens as the flood's figures walk them: side, difficulty, name, room.
route() { # name creates side
  local r="until screen menu\nclick 320 283\nuntil screen side\n"
  if [ "$3" = human ]; then r+="click 100 240\nuntil screen difficulty\nclick 400 135\n"
  else r+="click 500 240\nuntil screen difficulty\nclick 150 135\n"; fi
  r+="until screen lobby\ntype $1\nkey return\nwait 30\nkey return\nwait 30\n"
  if [ "$2" = yes ]; then r+="click 220 410\nwait 20\ntype cut\nkey return\nwait 10\ntype 2\nkey return\n"
  else r+="until-file $run/go.$1\nuntil lobby-games 1 space\nclick 250 113\n"; fi
  if [ "$mode" = mission ]; then
    [ "$2" = yes ] && r+="until-file $run/go.start\nkey g\n"
    r+="until mission-over\nend\n"
  else
    r+="until-file $run/stop\nend\n"
  fi
  printf "$r"
}
declare -A ns=([ann]=$a [bob]=$a [carol]=$b [dave]=$b) side=([ann]=human [bob]=alien [carol]=human [dave]=alien)
address=10.231.0.1:7425
for n in ann bob carol dave; do
  mkdir -p "$run/$n"
  "$gendata" --menu "$run/$n/data" >/dev/null || exit 1
  route $n $([ $n = ann ] && echo yes || echo no) ${side[$n]} >"$run/$n/route.txt"
  if [ $n = ann ]; then flags=(--listen $address); else flags=(--join $address --listen "$(ip -n ${ns[$n]} -4 -o addr show | awk '/10.231/ {sub("/24", "", $4); print $4}'):0"); fi
  ip netns exec ${ns[$n]} "$program" --data "$run/$n/data" --input "$run/$n/route.txt" "${flags[@]}" >"$run/$n/out.txt" 2>&1 &
  echo $! >"$run/$n/pid"
done
waitfor() { local until=$((SECONDS + $2)); while ((SECONDS < until)); do eval "$1" && return 0; sleep 0.2; done; return 1; }
waitfor "grep -q hosting $run/ann/out.txt" 60 || { echo "no game hosted"; exit 1; }
for n in bob carol dave; do
  touch "$run/go.$n"
  waitfor "grep -q 'player(s)' $run/$n/out.txt" 60 || { echo "$n did not join"; exit 1; }
done
waitfor "grep -q '4 player(s)' $run/ann/out.txt" 30 || { echo "the room did not fill"; exit 1; }
sleep 3
if [ "$mode" = mission ]; then touch "$run/go.start"; sleep 2; fi
link down
echo "cut for $cut s"
sleep "$cut"
link up
echo "healed"
if [ "$mode" = mission ]; then
  for n in ann bob carol dave; do waitfor "grep -q 'route ended' $run/$n/out.txt" 120; done
else
  sleep 25
fi
for n in ann bob carol dave; do
  echo "$n: $(grep -E 'lobby: [0-9] player|connection|creator|route ended' "$run/$n/out.txt" | tail -1)"
done
touch "$run/stop"
echo "(the programs' output: $run)"
