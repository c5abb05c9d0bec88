#!/usr/bin/env bash
# A cut of the room in two that heals, on real sockets. Four copies of the game program,
# headless on scripted input, meet in a lobby room: ann (who creates it) and bob on one
# side of a virtual link, carol and dave on the other, each side a network namespace of
# its own. Once the room is whole (every player lists four, every link across is up) the
# link drops every packet, silently, for one and a half silence limits (nothing is closed
# and no error is told), then carries them again. An even split: the half holding the
# earliest in join order, ann's, keeps the game, and carol and dave each learn they are
# out. Run in the lobby and, beside it, in a mission (network level 2, started by ann once
# the room is whole; the cut comes when every machine plays it), and in a third lobby
# (heal) cut for three quarters of the limit only: the heal is heard in time (with the
# kernel's back-off between lost segments it would be heard only past the limit), and
# all four keep the room.
#
#   cut_test.sh PROGRAM GENDATA [--only lobby|mission|heal] [--keep DIR] [--silence MILLIS]
#                               [--heal MILLIS]
#
# --heal sets the heal run's cut (by hand, to find the longest that heals).
#
# The silence limit is the program's, kSilenceMillis in this tree's platform/net/session.h,
# unless --silence gives another's. --keep leaves the programs' routes, output and digests
# in DIR (else they live in memory that goes with the run). No root is needed: each run is
# made in user, network, process and mount namespaces of its own (unshare), the second
# side in a network namespace inside them. Where these cannot be made (a container without
# user namespaces, no veth) it says why and exits 77, which CTest counts as skipped. Every
# process it starts ends with it, whatever ends it: each run's processes live in a process
# namespace that goes with the run, and each run goes with this script.
set -uo pipefail
self=$(realpath "${BASH_SOURCE[0]}")

# The runs' own deadline: however many waits give up, a run ends and says what it saw
# well inside CTest's time-out.
deadline=$((SECONDS + 300))
waitfor() { # CONDITION SECONDS: polls until the condition holds; false at the deadline
  local until=$((SECONDS + $2))
  ((until < deadline)) || until=$deadline
  while ((SECONDS < until)); do
    eval "$1" && return 0
    sleep 0.2
  done
  eval "$1"
}

# --- One run, inside its namespaces (process 1 of its own process namespace) ---------
# Side A is this network namespace; side B a network namespace held by a sleeping
# process; a veth pair joins them.
inside() {
  local mode=$1 dir=$2 program=$3 gendata=$4 cut=$5 keep=$6 silence=$7
  local address=10.231.0.1:7425
  fail() { echo "$mode: FAIL at ${SECONDS} s: $*"; failed=1; }
  failed=0
  # Unless kept, the run's files live in memory that goes with its namespaces.
  ((keep)) || mount -t tmpfs -o size=512m tavrosk-cut "$dir" || return 1
  "$gendata" --menu "$dir/data" >"$dir/gendata.txt" 2>&1 || { cat "$dir/gendata.txt"; return 1; }
  ip link set lo up || return 1
  unshare -n sleep infinity &
  local holder=$!
  waitfor "[ \"\$(readlink /proc/$holder/ns/net)\" != \"\$(readlink /proc/$$/ns/net)\" ]" 30 ||
    { echo "$mode: side B's network namespace did not come"; return 1; }
  b() { nsenter -t "$holder" -n "$@"; }
  ip link add cut-a type veth peer name cut-b netns "$holder" &&
    ip addr add 10.231.0.1/24 dev cut-a && ip link set cut-a up &&
    b ip link set lo up && b ip addr add 10.231.0.2/24 dev cut-b && b ip link set cut-b up ||
    { echo "$mode: the link between the two sides could not be made"; return 1; }
  # Each side sends to the other's hardware address, or to one nobody has: the other
  # side's link then drops every packet unheard, as a network that loses them does
  # (taking the link down instead fails the sends at once, which the kernel tries again
  # without its back-off).
  local mac_a mac_b
  mac_a=$(ip -br link show cut-a | awk '{ print $3 }')
  mac_b=$(b ip -br link show cut-b | awk '{ print $3 }')
  link() { # up|down
    local to_a=$mac_a to_b=$mac_b
    [ "$1" = down ] && to_a=02:00:00:00:00:0a to_b=02:00:00:00:00:0b
    ip neigh replace 10.231.0.2 lladdr "$to_b" nud permanent dev cut-a &&
      b ip neigh replace 10.231.0.1 lladdr "$to_a" nud permanent dev cut-b
  }
  link up || { echo "$mode: the link's neighbours could not be set"; return 1; }

  # The lobby's screens as a player walks them: the NETWORK row, a side and EASY, a name;
  # ann creates the room (level 2), the others join the game listed once told to, one
  # after the other, so that the join order is ann, bob, carol, dave.
  route() { # NAME SIDE
    local r="until screen menu\nclick 320 283\nuntil screen side\n"
    if [ "$2" = human ]; then r+="click 100 240\nuntil screen difficulty\nclick 400 135\n"
    else r+="click 500 240\nuntil screen difficulty\nclick 150 135\n"; fi
    # A player who joins waits at the address screen until told, so that the game is
    # there when its session screen first asks (Space asks again all the same).
    r+="until screen lobby\ntype $1\nkey return\nwait 30\n"
    [ "$1" = ann ] || r+="until-file $dir/go.$1\n"
    r+="key return\nwait 30\n"
    if [ "$1" = ann ]; then r+="click 220 410\nwait 20\ntype cut\nkey return\nwait 10\ntype 2\nkey return\n"
    else r+="until lobby-games 1 space\nclick 250 113\n"; fi
    if [ "$mode" = mission ]; then
      # Ann, serving, plays the mission slowly until the cut has healed (a tick more a frame
      # for each frame the comma is held: about 2 frames a second), so that it cannot end
      # before the cut on a busy machine, and then at full pace again (the full stop).
      [ "$1" = ann ] && r+="until-file $dir/go.start\nkey g\nuntil mission-frame 1\nhold 0x33 30\nuntil-file $dir/healed\nhold 0x34 48\n"
      r+="until mission-over\nend\n"
    else
      r+="until-file $dir/stop\nend\n"
    fi
    printf "$r"
  }
  local -A side=([ann]=human [bob]=alien [carol]=human [dave]=alien)
  local -A pid=()
  local n flags digest=()
  for n in ann bob carol dave; do
    mkdir -p "$dir/$n"
    cp -r "$dir/data" "$dir/$n/data" || return 1
    route $n ${side[$n]} >"$dir/$n/route.txt"
    case $n in
      ann) flags=(--listen $address) ;;
      bob) flags=(--join $address --listen 10.231.0.1:0) ;;
      *) flags=(--join $address --listen 10.231.0.2:0) ;;
    esac
    [ "$mode" = mission ] && digest=(--digest "$dir/$n/digest.txt")
    case $n in
      ann | bob) "$program" --data "$dir/$n/data" --input "$dir/$n/route.txt" "${digest[@]}" "${flags[@]}" \
                   >"$dir/$n/out.txt" 2>&1 & ;;
      *) b "$program" --data "$dir/$n/data" --input "$dir/$n/route.txt" "${digest[@]}" "${flags[@]}" \
           >"$dir/$n/out.txt" 2>&1 & ;;
    esac
    pid[$n]=$!
  done
  # The output looked at: the programs' own, in the lobby up to the word to end (then
  # each sees the others leave in the order they end).
  local log=out.txt leave
  said() { grep -q -- "$2" "$dir/$1/$log"; }
  all() { local m; for m in ann bob carol dave; do "$1" $m "${@:2}" || return 1; done; }
  # The last room a program listed.
  room() { grep -o 'lobby: [0-9]* player(s):.*' "$dir/$1/$log" | tail -n 1; }
  frames() { [ -f "$dir/$1/digest.txt" ] && wc -l <"$dir/$1/digest.txt" || echo 0; }
  ended() { ! kill -0 "${pid[$1]}" 2>/dev/null; }

  local met=1
  waitfor "said ann hosting" 60 || { fail "ann hosts no game"; met=0; }
  for n in bob carol dave; do
    ((met)) || break
    touch "$dir/go.$n"
    waitfor "said $n 'player(s)'" 60 || { fail "$n did not join"; met=0; }
  done
  ((met)) && { waitfor "all said '4 player(s)'" 60 || { fail "not all list the room of four"; met=0; }; }
  # Every member links with every other: the four links across the cut are up.
  ((met)) && { waitfor '[ "$(ss -Htn state established dst 10.231.0.2 | wc -l)" -eq 4 ]' 60 ||
    { fail "the links across are not all up: $(ss -Htn state established dst 10.231.0.2 | wc -l) of 4"; met=0; }; }
  ((met)) && echo "$mode: the room whole at ${SECONDS} s"
  local before=0
  if ((met)) && [ "$mode" = mission ]; then
    touch "$dir/go.start"
    playing() { (($(frames $1) >= 10)); }
    waitfor "all playing" 60 || { fail "not all play the mission"; met=0; }
    before=$(frames ann)
  fi
  if ((met)); then
    echo "$mode: the link cut at ${SECONDS} s for $cut s"
    link down
    sleep "$cut"
    link up
    touch "$dir/healed"
  fi

  leave="the connection to the game was lost\\|this machine was put out\\|the game's creator has left"
  if [ "$mode" = heal ]; then
    # Nobody leaves the room: it is whole two silence limits after the cut began, well past
    # the limit at which a heal not heard would have put players out.
    anyleft() { local m; for m in ann bob carol dave; do said $m "$leave" && return 0; done; return 1; }
    local window=$(((2 * silence + 999) / 1000 - ${cut%.*}))
    if ((met)) && waitfor anyleft "$window"; then
      fail "a player left the room after a cut that healed in time"
    fi
    for n in ann bob carol dave; do
      ((met)) && [[ "$(room $n)" != *'4 player(s):'* ]] && fail "$n does not list the room of four: $(room $n)"
    done
    for n in ann bob carol dave; do cp "$dir/$n/out.txt" "$dir/$n/room.txt"; done
    log=room.txt
    touch "$dir/stop"
    ((met)) && { waitfor "all ended" 60 || fail "not every program ended"; }
  elif [ "$mode" = mission ]; then
    ((met)) && { waitfor "all ended" 120 || fail "not every mission ended"; }
  else
    # Each of carol and dave leaves the room with a message. Which one depends on what it
    # noticed first: the creator's silence alone (it drops the creator, as from any cut
    # between one member and the creator, and its room says the creator has left), or
    # half the room's at once (it is put out: the connection to the game was lost).
    # Either way it leaves; neither hosts.
    for n in carol dave; do
      ((met)) && { waitfor "said $n \"\$leave\"" 60 ||
        fail "$n did not leave the room"; }
    done
    for n in ann bob; do
      ((met)) && { waitfor "[[ \"\$(room $n)\" == *'2 player(s): ann (HUMAN) bob (ALIEN)' ]]" 60 ||
        fail "$n does not list the room of two: $(room $n)"; }
    done
    for n in ann bob carol dave; do cp "$dir/$n/out.txt" "$dir/$n/room.txt"; done
    log=room.txt
    touch "$dir/stop"
    ((met)) && { waitfor "all ended" 60 || fail "not every program ended"; }
  fi
  for n in ann bob carol dave; do
    ended $n || { ((met)) && fail "$n did not end"; kill -KILL "${pid[$n]}" 2>/dev/null; }
  done

  # What each program last said of the game.
  local line words='lobby: [0-9] player|connection|creator|hosts the game'
  [ "$mode" = mission ] && words='route ended'
  for n in ann bob carol dave; do
    line=$(grep -E "$words" "$dir/$n/$log" | tail -n 1)
    echo "$mode: $n: ${line:-(nothing)}"
  done
  # What came of it, once the cut was made as meant.
  local result='the last mission was '
  if ((met)) && [ "$mode" = mission ]; then
    # Ann's half played on to the mission's end, one human against one alien: one of the
    # two won and the other lost, each saying so.
    local wins=0
    for n in ann bob; do
      said $n "${result}won" && wins=$((wins + 1))
      said $n "${result}won\|${result}lost" || fail "$n's mission did not end won or lost"
    done
    ((wins == 1)) || fail "ann and bob do not agree who won ($wins of them won)"
    # The cut came mid-mission, and ann's half played on well past it.
    (($(frames ann) > before + 20)) || fail "ann played $(($(frames ann) - before)) frames past the cut"
    # Bob's world, as it took it and as it handed it back, is the one ann sent and took
    # back in every frame it logged (the digest log's "r" against ann's "s<slot>:", "w"
    # against "b<slot>:"): one game.
    local slot
    slot=$(grep -o 'start: slot [0-9]*' "$dir/bob/out.txt" | grep -o '[0-9]*$')
    local disagree
    disagree=$(awk -v slot="$slot" '
      FNR == NR { for (i = 2; i <= NF; ++i) {
                    if (index($i, "s" slot ":") == 1) sent[$1] = substr($i, length(slot) + 3)
                    if (index($i, "b" slot ":") == 1) back[$1] = substr($i, length(slot) + 3) }
                  next }
      { r = ""; w = ""
        for (i = 2; i <= NF; ++i) { if ($i ~ /^r/) r = substr($i, 2); if ($i ~ /^w/ && length($i) == 17) w = substr($i, 2) }
        if (r == "") next
        ++frames
        if (sent[$1] != r || ($1 in back && back[$1] != w)) ++bad }
      END { print (frames < 20 ? "only " frames " frames" : bad + 0) }' \
      "$dir/ann/digest.txt" "$dir/bob/digest.txt")
    [ "$disagree" = 0 ] || fail "bob's world is not ann's: $disagree frame(s) disagree"
    # Carol and dave were put out: each says so, and neither won.
    for n in carol dave; do
      said $n "${result}cut off: \(the connection to the game was lost\|this machine was put out\)" ||
        fail "$n does not say it was cut off"
      said $n "${result}won" && fail "$n won too"
    done
  elif ((met)) && [ "$mode" = lobby ]; then
    for n in ann bob; do
      said $n "$leave" && fail "$n left the room"
    done
    for n in carol dave; do
      said $n 'hosts the game now\|hosting' && fail "$n hosts a game of its own"
      awk '/connection to the game was lost|was put out|creator has left/ { gone = 1 } gone && /player\(s\):/ { bad = 1 }
           END { exit !bad }' "$dir/$n/$log" && fail "$n lists a room after it left: $(room $n)"
    done
  fi
  if ((failed)); then
    for n in ann bob carol dave; do
      echo "--- $mode: $n's output"
      cat "$dir/$n/out.txt"
    done
  else
    echo "$mode: PASS in ${SECONDS} s"
  fi
  return $failed
}

if [ "${1:-}" = --inside ]; then
  shift
  inside "$@"
  exit
fi

# --- The runs, side by side -----------------------------------------------------------
if [ $# -lt 2 ]; then
  echo "usage: cut_test.sh PROGRAM GENDATA [--only lobby|mission|heal] [--keep DIR] [--silence MILLIS] [--heal MILLIS]" >&2
  exit 2
fi
program=$(realpath "$1")
gendata=$(realpath "$2")
shift 2
modes=(lobby mission heal)
keep=""
heal=""
silence=$(sed -n 's/^constexpr uint32_t kSilenceMillis = \([0-9]*\);.*/\1/p' "${self%/*}/../../../platform/net/session.h")
while [ $# -gt 0 ]; do
  case $1 in
    --only) modes=("$2"); shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --silence) silence=$2; shift 2 ;;
    --heal) heal=$2; shift 2 ;;
    *) echo "cut_test.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
for mode in "${modes[@]}"; do
  [[ $mode == lobby || $mode == mission || $mode == heal ]] ||
    { echo "cut_test.sh: --only takes lobby, mission or heal" >&2; exit 2; }
done
[[ $silence =~ ^[0-9]+$ ]] || { echo "cut_test.sh: no silence limit found in platform/net/session.h" >&2; exit 2; }
seconds() { echo "$(($1 / 1000)).$(printf '%03d' $(($1 % 1000)))"; }
# One and a half silence limits: past the limit, with room for a busy machine's slowness.
cut=$(seconds $((silence * 3 / 2)))
# The heal run's: healed with room for the last word before the cut (up to a keepalive,
# a tenth of the limit, earlier) and the time the heal takes to be heard (up to a second).
[ -n "$heal" ] || heal=$((silence * 3 / 4))
[[ $heal =~ ^[0-9]+$ ]] || { echo "cut_test.sh: --heal takes milliseconds" >&2; exit 2; }

skip() {
  echo "cut_test.sh: SKIPPED: $*"
  exit 77
}
for tool in unshare nsenter setpriv ip ss; do
  command -v $tool >/dev/null || skip "no $tool here (util-linux, iproute2)"
done
namespaces=(unshare -Urnpm --fork --kill-child --mount-proc)
probe=$("${namespaces[@]}" sh -c 'ip link add probe-a type veth peer name probe-b && unshare -n true' 2>&1) ||
  skip "no user, network, process and mount namespaces with a veth link can be made here: $probe"
# A kernel before 6.15 keeps its back-off between lost segments whatever the program asks
# (it came with this setting): there a heal in time is heard too late, as the network
# guide says, and the heal run is not made.
if [ ! -e /proc/sys/net/ipv4/tcp_rto_max_ms ]; then
  kept=()
  for mode in "${modes[@]}"; do [ "$mode" = heal ] || kept+=("$mode"); done
  ((${#kept[@]} == ${#modes[@]})) || echo "cut_test.sh: no heal run: this kernel backs off between lost segments as it likes"
  ((${#kept[@]})) || skip "this kernel backs off between lost segments as it likes"
  modes=("${kept[@]}")
fi

if [ -n "$keep" ]; then
  mkdir -p "$keep" && run=$(realpath "$keep") || exit 2
else
  run=$(mktemp -d "${TMPDIR:-/tmp}/tavrosk-cut-XXXXXX") || exit 2
fi
declare -A runs=()
cleanup() {
  local p
  for p in "${runs[@]}"; do kill -KILL "$p" 2>/dev/null; done
  for p in "${runs[@]}"; do wait "$p" 2>/dev/null; done
  [ -n "$keep" ] || rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

for mode in "${modes[@]}"; do
  mkdir -p "$run/$mode"
  # The run's namespaces go when its process 1 ends; --kill-child ends it with unshare,
  # and unshare is ended (--pdeathsig) with this script.
  length=$cut
  [ "$mode" = heal ] && length=$(seconds "$heal")
  setpriv --pdeathsig KILL "${namespaces[@]}" bash "$self" --inside "$mode" "$run/$mode" "$program" "$gendata" "$length" \
    $([ -n "$keep" ] && echo 1 || echo 0) "$silence" \
    >"$run/$mode.txt" 2>&1 &
  runs[$mode]=$!
done
status=0
# A run past its own deadline (it never should be) is ended, saying so.
deadline=$((SECONDS + 360))
for mode in "${modes[@]}"; do
  waitfor "! kill -0 ${runs[$mode]} 2>/dev/null" 360 ||
    { echo "$mode: FAIL: the run did not end by its deadline"; kill -KILL "${runs[$mode]}"; }
  wait "${runs[$mode]}" || status=1
  unset "runs[$mode]"
  cat "$run/$mode.txt"
done
((status)) && echo "cut_test.sh: FAILED"
exit $status
