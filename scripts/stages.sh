# Named, timed stages for the scripts; source it. `stage NAME COMMAND...` runs one stage and stops the
# script when it fails; the time of every stage that ran is printed when the script ends, however it ends.

hx_stage_times=()

stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  # A subshell outside any || list, so errexit still stops the stage at its first failing command.
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set -e
  hx_stage_times+=("$(printf '%-24s %5ds%s' "$name" $((SECONDS - start)) "$([ "$status" -eq 0 ] || echo '  FAILED')")")
  [ "$status" -eq 0 ] || exit "$status"
}

hx_print_stage_times() {
  [ ${#hx_stage_times[@]} -gt 0 ] || return 0
  echo "== stage times"
  printf '%s\n' "${hx_stage_times[@]}"
  printf '%-24s %5ds\n' "total" "$SECONDS"
}
trap hx_print_stage_times EXIT
