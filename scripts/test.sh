#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then the clang build
# with AddressSanitizer and UndefinedBehaviorSanitizer that runs the tests and each fuzz target
# for a short time.
# Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)
"$top/scripts/install-deps.sh"

export XDG_RUNTIME_DIR=$(mktemp -d /tmp/rl-runtime-XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

# Each part's time and the processor time (user and system) of what it ran, for finding where
# CI's time goes.
cpu_file=$(mktemp /tmp/rl-times-XXXXXX)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$cpu_file"' EXIT
cpu_now() {
  times > "$cpu_file"  # here, not in a subshell: a subshell's `times` does not count these children
  cpu=$(tail -n 1 "$cpu_file" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, a, /[ms]/); s += a[1] * 60 + a[2] } printf "%d", s }')
}
part() {
  local name=$1 wall before
  shift
  wall=$(date +%s)
  cpu_now
  before=$cpu
  "$@"
  cpu_now
  echo "== $name: $(( $(date +%s) - wall )) s, $(( cpu - before )) s of processor time"
}

part "plain build" "$top/scripts/build.sh" plain
part "plain tests" bash -c 'cd "$1/build/plain" && ctest -j "$2" --output-on-failure' _ "$top" "$jobs"

# One clang build under AddressSanitizer and UndefinedBehaviorSanitizer serves both the tests
# and the fuzz targets: a third build of the whole tree would not fit CI's time on two cores.
# The web view, the install and the package run only in the plain build.
part "sanitizer build" "$top/scripts/build.sh" fuzz
part "sanitizer tests" bash -c 'cd "$1/build/fuzz" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest -j "$2" --output-on-failure -LE "webengine|package"' _ "$top" "$jobs"

# Ten seconds a target: a check that each still runs clean on its seeds and a little beyond, in
# time for two cores with a fresh install; RL_FUZZ_SECONDS runs them longer.
part "fuzz runs" "$top/scripts/fuzz.sh" "${RL_FUZZ_SECONDS:-10}"

echo "All tests passed in $(( $(date +%s) - start )) s."
