#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded with generated files and given the dictionary found beside a target (<target>.dict).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-20}
if ! grep -rqs 'rl_fuzzer(' "$top"/tests "$top"/roadlens "$top"/tools --include=CMakeLists.txt; then
  echo "No fuzz targets."; exit 0
fi
"$top/scripts/build.sh" fuzz fuzzers
fuzzdir="$top/build/fuzz/fuzz"
[ -d "$fuzzdir" ] || { echo "No fuzz targets."; exit 0; }
# One target a processor at a time: each still runs its full time.
run_one() {
  local f=$1 name corpus seeds
  name=$(basename "$f")
  corpus="$top/build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$top/build/fuzz/seeds/$name"
  local dirs=("$corpus") opts=()
  [ -d "$seeds" ] && dirs+=("$seeds")
  [ -f "$f.dict" ] && opts+=("-dict=$f.dict")
  if ! ASAN_OPTIONS=detect_leaks=1 "$f" -max_total_time="$secs" -rss_limit_mb=2048 "${opts[@]}" "${dirs[@]}" > "$corpus.log" 2>&1; then
    { tail -n 40 "$corpus.log"; echo "$name failed"; } >&2
    return 1
  fi
  echo "== $name ($secs s): $(tail -n 1 "$corpus.log")"
}
export -f run_one
export top secs
targets=()
for f in "$fuzzdir"/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && targets+=("$f")
done
[ ${#targets[@]} -gt 0 ] || { echo "No fuzz targets."; exit 0; }
printf '%s\0' "${targets[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'run_one "$1"' _ || { echo "A fuzz target failed."; exit 1; }
