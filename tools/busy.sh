#!/usr/bin/env bash
# Runs a command (by default the checkout's test command, test.sh) while every core it
# may use is kept busy by a low-priority spinning process, as on a loaded CI machine:
# tests that wait on another thread or process by the clock instead of for a
# condition fail here. The command runs in the current folder.
#
#   tools/busy.sh                                     # ./test.sh, every core busy
#   tools/busy.sh ctest --preset asan -j 3 -LE fuzz   # one stage of it (from the checkout)
#   taskset -c 0,1 tools/busy.sh                      # only those cores, both busy
#
# One `nice -n 10` spinner per core the script may run on, each pinned to its core. The
# spinners end when the script ends, whatever ends it: on its way out it stops them, and
# each also stops by itself once the script is gone (killed outright). Exits with the
# command's status.
set -uo pipefail

if [ $# -eq 0 ]; then
  set -- "$(dirname "$0")/../test.sh"
fi

# The cores this process may use, as listed in /proc ("2-4,7" gives 2 3 4 7).
cores=()
list=$(awk '/^Cpus_allowed_list:/ {print $2}' /proc/self/status)
IFS=, read -ra ranges <<<"$list"
for range in "${ranges[@]}"; do
  if [[ $range == *-* ]]; then
    for ((c = ${range%-*}; c <= ${range#*-}; c++)); do
      cores+=("$c")
    done
  else
    cores+=("$range")
  fi
done

spinners=()
stop_spinners() {
  local pid
  for pid in "${spinners[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${spinners[@]}"; do
    wait "$pid" 2>/dev/null
  done
  spinners=()
}
# A signal ends the script once the command it runs has ended (the terminal's Ctrl+C
# reaches both), and the way out stops the spinners.
trap stop_spinners EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

owner=$$
for c in "${cores[@]}"; do
  # Spins in bursts of a few tens of milliseconds, looking between them whether the
  # script is still there.
  taskset -c "$c" nice -n 10 bash -c '
    while kill -0 '"$owner"' 2>/dev/null; do
      for ((i = 0; i < 20000; i++)); do :; done
    done' &
  spinners+=($!)
done
echo "busy.sh: ${#cores[@]} spinner(s) at nice 10 on core(s) ${cores[*]}" >&2

status=0
"$@" || status=$?
exit $status
