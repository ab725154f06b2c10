#!/usr/bin/env bash
# Fuzzes the layout loader and the sound loader for SECONDS each (default 60), all at once.
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer).
# The corpus grows in build/fuzz/corpus/<target>, seeded from fuzz/corpus/<target> (and the
# real layout); a faulting input lands in build/fuzz/artifacts/<target>/ and the script fails.
# FUZZ_JOBS=N runs N fuzzing processes per target (libFuzzer's fork mode). FUZZ_MAX_LEN=N caps
# the input size: the real layout (some 80 KB, the only input that gets past the app's element
# lookups) costs some 25 ms a run under the sanitizers, while small layouts run thousands of
# times a second and reach every check of the loader itself.
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]   (targets: layout sound; default both)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
targets=("$@")
[[ $# -gt 0 ]] || targets=(layout sound)
jobs=${FUZZ_JOBS:-1}
scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))"

work=build/fuzz
declare -A options=(
  [layout]="-max_len=131072 -timeout=30"
  # The slowest sound is a long one resampled at the best quality; that is slow, not a fault.
  [sound]="-max_len=8192 -timeout=120"
)
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/corpus/$target" "$work/artifacts/$target" "$work/logs"
  [[ $target == layout ]] && cp assets/layout.json "$work/corpus/layout/real-layout.json" &&
    cp assets/layout-phone.json "$work/corpus/layout/real-phone-layout.json"
  fork=()
  [[ $jobs -gt 1 ]] && fork=(-fork="$jobs")
  max_len=()
  [[ -n ${FUZZ_MAX_LEN:-} ]] && max_len=(-max_len="$FUZZ_MAX_LEN")
  # shellcheck disable=SC2086
  "$work/${target}_fuzzer" "${fork[@]}" ${options[$target]} "${max_len[@]}" -max_total_time="$seconds" \
    -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$work/artifacts/$target/" \
    "$work/corpus/$target" "fuzz/corpus/$target" >"$work/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAULT; status=1; fi
  # The last status line: executions so far, coverage, speed.
  summary=$(grep -aE '^#[0-9]+' "$work/logs/$target.log" | tail -n1 || true)
  echo "$result $target: $summary"
done
[[ $status -eq 0 ]] || echo "see $work/logs/ and $work/artifacts/" >&2
exit $status
