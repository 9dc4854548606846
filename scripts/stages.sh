# Named, timed stages for the scripts; source it. `stage NAME COMMAND...` runs one stage and stops the
# script when it fails; the time of every stage that ran is printed when the script ends, however it ends.
# `release_configure` is the one configure of build/release, so a test and a run reuse each other's build.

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

release_configure() {
  cmake -S "$1" -B "$1/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHX_SANITIZE=OFF \
    -DHX_SYSTEM_ALLOCATOR=OFF -DHX_TESTS=OFF -DHX_BENCH=OFF >/dev/null
}

hx_print_stage_times() {
  [ ${#hx_stage_times[@]} -gt 0 ] || return 0
  echo "== stage times"
  printf '%s\n' "${hx_stage_times[@]}"
  printf '%-24s %5ds\n' "total" "$SECONDS"
}
trap hx_print_stage_times EXIT
