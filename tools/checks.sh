# Sourced by the check scripts of tools/ (replay, tour), which set `tool` to their name
# and `failed` to 0.

# ran_well WHAT RUN: the run's folder holds its exit status (status) and its output
# (output.txt). A status other than 0 is shown with the output's end and sets failed
# to 1; the answer is whether it was 0.
ran_well() {
  local status
  status=$(cat "$2/status")
  [ "$status" = 0 ] && return 0
  echo "$tool: $1 ended with status $status:" >&2
  tail -n 20 "$2/output.txt" >&2
  failed=1
  return 1
}

# compare WHAT A B: the two files must be the same; a difference is shown and sets
# failed to 1.
compare() {
  if ! cmp -s "$2" "$3"; then
    echo "$tool: $1 differ ($2 against $3):" >&2
    diff "$2" "$3" | head -n 20 >&2 || true
    failed=1
  fi
}
