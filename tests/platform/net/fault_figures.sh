#!/usr/bin/env bash
# Fault and pace figures on real sockets, by hand (not in the test command). Three or four
# copies of the game program, headless on scripted input, each in a network namespace of
# its own joined to one bridge, meet in a lobby room (ann creates it, then bob, carol and
# dave join in that order) and play a mission, while the links between them are cut by
# dropping their packets silently (a neighbour entry pointing at a hardware address nobody
# has: one way or both, between any two programs), or programs are killed or stopped.
#
#   fault_figures.sh PROGRAM GENDATA [--runs N] [--only NAME] [--keep DIR] [--seed N]
#                                    [--silence MILLIS] [--heal-at PERCENT]
#
# The faults, each run N times (5), in a mission of network level 2 that every player
# plays slowly (the comma held) until the fault is over and then at full pace to its end:
#   kill-cut  three players: one killed, the link between the other two cut for good 0 to
#             7.7 s later (who is killed goes round: ann, bob, carol)
#   cut-kill  the same, the cut first
#   mute      four players: every packet ann (the creator) sends is lost; it still hears
#   heal      four players cut 2|2 (ann and bob, carol and dave), healed at 1.05 limits
#             (--heal-at: at so many hundredths of a limit instead)
#   stop-two  three players: bob and carol stopped together for 30 s
# For each run: how many games went on (programs whose mission ended won or lost, grouped
# by the world they agree on: two groups are two games), which programs were put out,
# whether each of them was told (its output says the connection to the game was lost, its
# route's end that the mission was cut off), and whether any of them claimed a win or
# wrote the mission's results file (workarea/results.txt, compared before and after).
#
# The pace, in a mission of network level 1 (no one fights unless brought to it, so the
# mission lasts) of four players, at a frame every three ticks of the one serving (about
# 23 a second):
#   bursts     dave stopped 9.1 s and resumed 0.1 s, over and over, until it is out
#   data       dave floods ann with empty data words (a relay of flood_figures.py put
#              between dave and ann adds them to dave's own stream: dave plays on)
#   chat       the same with chat lines
# ann's frames a second (from her digest, counted about three times a second): before (the ten
# seconds before the fault), the lowest during (two silence limits from its start; a
# two-second window), the seconds from the start until the pace is back to 90 % of the
# before-figure, and when dave was out (ann no longer sends it the world).
#
# Every scenario's runs are printed as a table at the end. --keep leaves each run's routes,
# output, digests and samples in DIR/NAME.RUN (else in memory that goes with the run);
# --seed makes the faults' times repeatable. No root is needed: each run is made in user,
# network, process and mount namespaces of its own, as cut_test.sh makes its runs.
set -uo pipefail
self=$(realpath "${BASH_SOURCE[0]}")
here=${self%/*}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
waitfor() { # CONDITION SECONDS: polls until the condition holds; false at the limit
  local until=$((SECONDS + $2))
  while ((SECONDS < until)); do
    eval "$1" && return 0
    sleep 0.2
  done
  eval "$1"
}

# --- One run, inside its namespaces (process 1 of its own process namespace) ---------
inside() {
  local scen=$1 dir=$2 program=$3 gendata=$4 silence=$5 keep=$6 seed=$7
  note() { echo "$scen: $*"; }
  ((keep)) || mount -t tmpfs -o size=512m tavrosk-figs "$dir" || return 1
  "$gendata" --menu "$dir/data" >"$dir/gendata.txt" 2>&1 || { cat "$dir/gendata.txt"; return 1; }
  RANDOM=$seed

  local -a names
  case $scen in
    kill-cut | cut-kill | stop-two) names=(ann bob carol) ;;
    *) names=(ann bob carol dave) ;;
  esac
  local -A side=([ann]=human [bob]=alien [carol]=human [dave]=alien)
  local -A ip=() mac=() holder=() pid=()
  ip link set lo up && ip link add figs type bridge && ip link set figs up ||
    { note "no bridge could be made"; return 1; }
  local n m i=0
  for n in "${names[@]}"; do
    i=$((i + 1))
    ip[$n]=10.232.0.$i
    unshare -n sleep infinity &
    holder[$n]=$!
    waitfor "[ \"\$(readlink /proc/${holder[$n]}/ns/net)\" != \"\$(readlink /proc/$$/ns/net)\" ]" 30 ||
      { note "$n's network namespace did not come"; return 1; }
    ip link add "f-$n" type veth peer name eth0 netns "${holder[$n]}" &&
      ip link set "f-$n" master figs && ip link set "f-$n" up &&
      ns $n ip link set lo up && ns $n ip addr add "${ip[$n]}/24" dev eth0 && ns $n ip link set eth0 up ||
      { note "$n's link could not be made"; return 1; }
    mac[$n]=$(ns $n ip -br link show eth0 | awk '{ print $3 }')
  done
  # Every program sends to the others' hardware addresses, as the neighbour table says:
  # pointed at one nobody has, the packets go nowhere, unheard.
  for n in "${names[@]}"; do
    for m in "${names[@]}"; do
      [ $n = $m ] || ns $n ip neigh replace "${ip[$m]}" lladdr "${mac[$m]}" nud permanent dev eth0 ||
        { note "the neighbours could not be set"; return 1; }
    done
  done

  local level=2 slow=40 pace=""
  case $scen in bursts | data | chat) level=1 slow=3 pace=1 ;; esac
  # The lobby's screens as a player walks them (cut_test.sh's route), then the mission:
  # slowly (a tick more a frame for each frame the comma is held) until the fault is over,
  # then at full pace to its end. A player killed or put out ends where it is.
  route() { # NAME SIDE
    local r="until screen menu\nclick 320 283\nuntil screen side\n"
    if [ "$2" = human ]; then r+="click 100 240\nuntil screen difficulty\nclick 400 135\n"
    else r+="click 500 240\nuntil screen difficulty\nclick 150 135\n"; fi
    r+="until screen lobby\ntype $1\nkey return\nwait 30\n"
    [ "$1" = ann ] || r+="until-file $dir/go.$1\n"
    r+="key return\nwait 30\n"
    if [ "$1" = ann ]; then r+="click 220 410\nwait 20\ntype figs\nkey return\nwait 10\ntype $level\nkey return\nuntil-file $dir/go.start\nkey g\n"
    else r+="until lobby-games 1 space\nclick 250 113\n"; fi
    r+="until mission-frame 1\nhold 0x33 $slow\n"
    [ -n "$pace" ] || r+="until-file $dir/over\nhold 0x34 48\n"
    r+="until mission-over\nend\n"
    printf "$r"
  }
  local address=${ip[ann]}:7425 join
  for n in "${names[@]}"; do
    mkdir -p "$dir/$n"
    cp -r "$dir/data" "$dir/$n/data" || return 1
    route $n ${side[$n]} >"$dir/$n/route.txt"
    join=$address
    if [ $n = dave ] && [[ $scen == data || $scen == chat ]]; then
      # Dave's connections to ann pass through the relay, which floods from the word go.
      local mode=data
      [ $scen = chat ] && mode=chat:dave
      nsenter -t "${holder[dave]}" -n python3 "$here/flood_figures.py" relay "${ip[dave]}:7000" "$address" $mode "$dir/flood.on" \
        "$dir/flood.txt" 60 >"$dir/relay.txt" 2>&1 &
      join=${ip[dave]}:7000
      waitfor "ns dave ss -Htln | grep -q ':7000 '" 30 || { note "the relay did not listen"; return 1; }
    fi
    local flags=(--listen "$address")
    [ $n = ann ] || flags=(--join "$join" --listen "${ip[$n]}:0")
    # Started as a simple command, so that its process is the program itself (nsenter and
    # nice take its place), for the signals below.
    nsenter -t "${holder[$n]}" -n nice "$program" --data "$dir/$n/data" --input "$dir/$n/route.txt" --digest "$dir/$n/digest.txt" \
      "${flags[@]}" >"$dir/$n/out.txt" 2>&1 &
    pid[$n]=$!
  done

  said() { grep -q -- "$2" "$dir/$1/out.txt"; }
  frames() { [ -f "$dir/$1/digest.txt" ] && wc -l <"$dir/$1/digest.txt" || echo 0; }
  ended() { ! kill -0 "${pid[$1]}" 2>/dev/null; }
  results() { find "$dir/$1/data" -iname results.txt -exec md5sum {} + 2>/dev/null | sort; }
  local count=${#names[@]}
  waitfor "said ann hosting" 60 || { note "FAIL: ann hosts no game"; return 1; }
  for n in "${names[@]:1}"; do
    touch "$dir/go.$n"
    waitfor "said $n 'player(s)'" 60 || { note "FAIL: $n did not join"; return 1; }
  done
  for n in "${names[@]}"; do
    waitfor "said $n '$count player(s)'" 60 || { note "FAIL: $n does not list the room of $count"; return 1; }
  done
  # Every pair linked: each program's established connections to the others.
  local links=$((count * (count - 1)))
  linked() {
    local total=0 k
    for k in "${names[@]}"; do total=$((total + $(ns $k ss -Htn state established | grep -c '10\.232\.'))); done
    ((total >= links))
  }
  waitfor linked 60 || note "not every link is up ($links ends wanted)"
  local -A before=()
  for n in "${names[@]}"; do before[$n]=$(results $n); done
  touch "$dir/go.start"
  playing() { (($(frames $1) >= 10)); }
  for n in "${names[@]}"; do
    waitfor "playing $n" 90 || { note "FAIL: $n does not play the mission"; return 1; }
  done

  # Cuts, one way: FROM's packets to TO are lost.
  cut() { ns $1 ip neigh replace "${ip[$2]}" lladdr 02:00:00:00:00:ee nud permanent dev eth0; }
  heal() { ns $1 ip neigh replace "${ip[$2]}" lladdr "${mac[$2]}" nud permanent dev eth0; }
  both() { "$1" $2 $3; "$1" $3 $2; }
  event() { echo "$(now_ms) $*" >>"$dir/events.txt"; note "$(printf '%6.1f' "$(echo "$SECONDS")") s: $*"; }
  # A time in milliseconds from 0 to MAX, drawn.
  draw() { echo $((RANDOM * 32768 + RANDOM)) | awk -v max="$1" '{ printf "%d", ($1 % 1000000) / 1000000 * max }'; }
  local lim=$((silence / 1000))

  if [ -n "$pace" ]; then
    pace_run
    return
  fi

  local victim run=$((seed % 3)) a b delay
  case $scen in
    kill-cut | cut-kill)
      victim=${names[$run]}
      local rest=()
      for n in "${names[@]}"; do [ $n = "$victim" ] || rest+=($n); done
      a=${rest[0]} b=${rest[1]}
      delay=$(draw 7700)
      if [ $scen = kill-cut ]; then
        event "kill $victim"; kill -KILL "${pid[$victim]}"; wait "${pid[$victim]}" 2>/dev/null
        sleep "$(awk -v d="$delay" 'BEGIN { print d / 1000 }')"
        event "cut $a|$b for good (${delay} ms after)"; both cut $a $b
      else
        event "cut $a|$b for good"; both cut $a $b
        sleep "$(awk -v d="$delay" 'BEGIN { print d / 1000 }')"
        event "kill $victim (${delay} ms after)"; kill -KILL "${pid[$victim]}"; wait "${pid[$victim]}" 2>/dev/null
      fi
      ;;
    mute)
      event "ann's packets lost"
      for n in bob carol dave; do cut ann $n; done
      ;;
    heal)
      local heal=$((silence * ${FIGURES_HEAL_AT:-105} / 100))
      event "cut ann bob | carol dave for $heal ms"
      for a in ann bob; do for b in carol dave; do both cut $a $b; done; done
      sleep "$(awk -v d="$heal" 'BEGIN { print d / 1000 }')"
      for a in ann bob; do for b in carol dave; do both heal $a $b; done; done
      event "healed"
      ;;
    stop-two)
      event "stop bob and carol"
      kill -STOP "${pid[bob]}" "${pid[carol]}"
      sleep 30
      kill -CONT "${pid[bob]}" "${pid[carol]}"
      event "resume bob and carol"
      ;;
  esac
  # The fault is over: everyone knows within two limits where it stands. Then full pace.
  sleep $((lim * 5 / 2))
  event "full pace"
  touch "$dir/over"
  local alive=()
  for n in "${names[@]}"; do [ "${victim:-}" = $n ] || alive+=($n); done
  waitfor "$(printf 'ended %s && ' "${alive[@]}") true" 150 || note "not every mission ended"
  for n in "${names[@]}"; do ended $n || { note "$n did not end"; kill -KILL "${pid[$n]}"; }; done

  # Who played on: a mission ended won or lost; the rest were put out (or killed).
  local won='the last mission was won' lost='the last mission was lost'
  local cutoff='the last mission was cut off: \(the connection to the game was lost\|this machine was put out\)'
  local on=() outs=() told=0 bad=0 line
  for n in "${names[@]}"; do
    line=$(grep 'route ended' "$dir/$n/out.txt" | tail -n 1)
    note "$n: ${line:-(no end)}"
    [ "${victim:-}" = $n ] && continue
    if said $n "$won" || said $n "$lost"; then on+=($n); else outs+=($n); fi
  done
  for n in "${outs[@]}"; do
    said $n 'the connection to the game was lost\|this machine was put out' && said $n "$cutoff" && told=$((told + 1))
    if said $n "$won" || [ "$(results $n)" != "${before[$n]}" ]; then bad=$((bad + 1)); fi
  done
  # Games: those who played on, grouped by their world at the last frame both logged.
  local games=0 k j same
  local -A group=()
  for k in "${on[@]}"; do
    [ -n "${group[$k]:-}" ] && continue
    games=$((games + 1))
    group[$k]=$games
    for j in "${on[@]}"; do
      [ -n "${group[$j]:-}" ] && continue
      same=$(awk 'function w(line,  i, f) { split(line, f, " "); for (i = 2; i in f; ++i) if (f[i] ~ /^w/) return f[i]; return "" }
                  FNR == NR { a[$1] = $0; next } { b[$1] = $0 }
                  END { for (x in a) if ((x in b) && x + 0 > top + 0) top = x
                        print (top != "" && w(a[top]) == w(b[top])) ? 1 : 0 }' "$dir/$k/digest.txt" "$dir/$j/digest.txt")
      ((same)) && group[$j]=$games
    done
  done
  local who=""
  for k in "${on[@]}"; do who+="$k:${group[$k]} "; done
  echo "RESULT games=$games out=${#outs[@]} told=$told bad=$bad on=${who% } outs=${outs[*]:-}"
}

# The pace run: ann's frames sampled about three times a second, the fault made, the figures.
pace_run() {
  local slot
  slot=$(grep -o 'start: slot [0-9]*' "$dir/dave/out.txt" | grep -o '[0-9]*$')
  # Whether ann's last whole line sends dave the world.
  served() { tail -n 2 "$dir/ann/digest.txt" | head -n 1 | grep -c " s$slot:"; }
  (
    while :; do
      echo "$(now_ms) $(frames ann) $(served)"
      sleep 0.25
    done
  ) >"$dir/samples.txt" &
  local sampler=$!
  sleep 12
  local start
  start=$(now_ms)
  event "start ($scen)"
  local out_ms=""
  daveout() { [ "$(served)" = 0 ]; }
  case $scen in
    bursts)
      # Looked at while it is stopped too, so that the bursts end when dave is out.
      local until
      while ! daveout && (($(now_ms) - start < 60000)); do
        kill -STOP "${pid[dave]}"
        until=$(($(now_ms) + 9100))
        while (($(now_ms) < until)) && ! daveout; do sleep 0.1; done
        kill -CONT "${pid[dave]}"
        daveout && break
        sleep 0.1
      done
      kill -CONT "${pid[dave]}"
      ;;
    data | chat)
      touch "$dir/flood.on"
      waitfor daveout 60
      ;;
  esac
  daveout && event "dave out"
  # After: two silence limits from the start, and ten seconds at least past dave's end.
  local until=$((start + 2 * silence + 10000))
  while (($(now_ms) < until)); do sleep 0.5; done
  waitfor "ended dave" 30
  kill "$sampler"
  local line
  line=$(grep 'route ended' "$dir/dave/out.txt" | tail -n 1)
  note "dave: ${line:-(no end)}"
  local told=no
  grep -q 'the last mission was cut off: \(the connection to the game was lost\|this machine was put out\)' "$dir/dave/out.txt" && told=yes
  awk -v start="$start" -v limit="$silence" -v told="$told" '
    { t[NR] = $1; f[NR] = $2; s[NR] = $3; n = NR }
    function rate(i,  j) { for (j = i; j > 1 && t[i] - t[j] < 2000; --j); return t[i] > t[j] ? (f[i] - f[j]) * 1000 / (t[i] - t[j]) : 0 }
    END {
      for (i = 1; i <= n; ++i) {
        if (t[i] >= start - 10000 && t[i] < start) { if (!b0) { b0 = i }; b1 = i }
        if (out == "" && t[i] >= start && s[i] == 0) out = (t[i] - start) / 1000
      }
      before = t[b1] > t[b0] ? (f[b1] - f[b0]) * 1000 / (t[b1] - t[b0]) : 0
      low = -1
      for (i = 1; i <= n; ++i)
        if (t[i] >= start + 2000 && t[i] <= start + 2 * limit) { r = rate(i); if (low < 0 || r < low) { low = r; lowAt = i } }
      back = "never"
      if (low >= 0.9 * before) back = 0
      else for (i = lowAt; i <= n; ++i) if (rate(i) >= 0.9 * before) { back = sprintf("%.1f", (t[i] - start) / 1000); break }
      for (i = 1; i <= n; ++i) if (t[i] >= start + 2 * limit) { if (!a0) a0 = i; a1 = i }
      after = t[a1] > t[a0] ? (f[a1] - f[a0]) * 1000 / (t[a1] - t[a0]) : 0
      printf "PACE before=%.1f low=%.1f back=%s after=%.1f out=%s told=%s\n", before, low, back, after, (out == "" ? "no" : out), told
    }' "$dir/samples.txt"
}

ns() { nsenter -t "${holder[$1]}" -n "${@:2}"; }

if [ "${1:-}" = --inside ]; then
  shift
  inside "$@"
  exit
fi

# --- The runs, one after the other ------------------------------------------------------
usage="usage: fault_figures.sh PROGRAM GENDATA [--runs N] [--only NAME] [--keep DIR] [--seed N] [--silence MILLIS] [--heal-at PERCENT]"
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
program=$(realpath "$1")
gendata=$(realpath "$2")
shift 2
all=(kill-cut cut-kill mute heal stop-two bursts data chat)
scens=("${all[@]}")
runs=5 keep="" seed=$RANDOM
silence=$(sed -n 's/^constexpr uint32_t kSilenceMillis = \([0-9]*\);.*/\1/p' "$here/../../../platform/net/session.h")
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --only) IFS=, read -ra scens <<<"$2"; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --silence) silence=$2; shift 2 ;;
    --heal-at) export FIGURES_HEAL_AT=$2; shift 2 ;;
    *) echo "fault_figures.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
for s in "${scens[@]}"; do
  [[ " ${all[*]} " == *" $s "* ]] || { echo "fault_figures.sh: --only takes ${all[*]} (or several, with commas)" >&2; exit 2; }
done
[[ $runs =~ ^[1-9][0-9]*$ && $seed =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
[[ $silence =~ ^[0-9]+$ ]] || { echo "fault_figures.sh: no silence limit found in platform/net/session.h" >&2; exit 2; }
for tool in unshare nsenter setpriv ip ss python3; do
  command -v $tool >/dev/null || { echo "fault_figures.sh: no $tool here" >&2; exit 2; }
done
namespaces=(unshare -Urnpm --fork --kill-child --mount-proc)
probe=$("${namespaces[@]}" sh -c 'ip link add probe type bridge && ip link add probe-a type veth peer name probe-b && unshare -n true' 2>&1) ||
  { echo "fault_figures.sh: no namespaces with a bridge and veth links can be made here: $probe" >&2; exit 2; }
if [ -n "$keep" ]; then
  mkdir -p "$keep" && base=$(realpath "$keep") || exit 2
else
  base=$(mktemp -d "${TMPDIR:-/tmp}/tavrosk-figs-XXXXXX") || exit 2
fi
child=""
cleanup() {
  [ -n "$child" ] && kill -KILL "$child" 2>/dev/null
  [ -n "$keep" ] || rm -rf "$base"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

echo "fault_figures.sh: $(uname -r), $(date -u '+%Y-%m-%d %H:%M UTC'), silence limit $silence ms, seed $seed"
declare -A rows=()
for s in "${scens[@]}"; do
  for ((r = 1; r <= runs; ++r)); do
    d="$base/$s.$r"
    mkdir -p "$d"
    setpriv --pdeathsig KILL "${namespaces[@]}" bash "$self" --inside "$s" "$d" "$program" "$gendata" "$silence" \
      $([ -n "$keep" ] && echo 1 || echo 0) $((seed + r - 1)) >"$d.txt" 2>&1 &
    child=$!
    wait "$child"
    child=""
    sed "s/^/[$r] /" "$d.txt"
    rows[$s]+="$(grep -E '^(RESULT|PACE) ' "$d.txt" | tail -n 1 || echo "FAILED")"$'\n'
  done
done

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $2"; }
has() { local k; for k in "${scens[@]}"; do [[ " $* " == *" $k "* ]] && return 0; done; return 1; }
has kill-cut cut-kill mute heal stop-two && echo &&
printf '%-9s %5s %20s %8s %8s %22s\n' scenario runs "runs with <=1 game" "put out" "told" "won or wrote results"
for s in "${scens[@]}"; do
  [[ $s == bursts || $s == data || $s == chat ]] && continue
  n=0 one=0 out=0 told=0 bad=0
  while read -r line; do
    [ -n "$line" ] || continue
    n=$((n + 1))
    [[ $line == RESULT* ]] || continue
    (($(field games "$line") <= 1)) && one=$((one + 1))
    out=$((out + $(field out "$line"))) told=$((told + $(field told "$line"))) bad=$((bad + $(field bad "$line")))
  done <<<"${rows[$s]}"
  printf '%-9s %5d %20d %8d %8d %22d\n' "$s" "$n" "$one" "$out" "$told" "$bad"
done
has bursts data chat && echo &&
printf '%-7s %4s %13s %13s %22s %13s %17s\n' case run "pace before" "lowest during" "s until back to 90 %" "pace after" "dave out (s)"
for s in "${scens[@]}"; do
  [[ $s == bursts || $s == data || $s == chat ]] || continue
  r=0
  while read -r line; do
    [ -n "$line" ] || continue
    r=$((r + 1))
    if [[ $line == PACE* ]]; then
      printf '%-7s %4d %13s %13s %22s %13s %17s\n' "$s" $r "$(field before "$line")" "$(field low "$line")" \
        "$(field back "$line")" "$(field after "$line")" "$(field out "$line") (told: $(field told "$line"))"
    else
      printf '%-7s %4d %s\n' "$s" $r "(the run failed: see its output)"
    fi
  done <<<"${rows[$s]}"
done
