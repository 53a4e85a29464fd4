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
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
jobs=$(nproc)

"$top/scripts/build.sh" plain
(cd "$top/build/plain" && ctest -j "$jobs" --output-on-failure)

# One clang build under AddressSanitizer and UndefinedBehaviorSanitizer serves both the tests
# and the fuzz targets: a third build of the whole tree would not fit CI's time on two cores.
# The web view, the install and the package run only in the plain build.
"$top/scripts/build.sh" fuzz
(cd "$top/build/fuzz" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -j "$jobs" --output-on-failure -LE 'webengine|package')

# Ten seconds a target: a check that each still runs clean on its seeds and a little beyond, in
# time for two cores with a fresh install; RL_FUZZ_SECONDS runs them longer.
"$top/scripts/fuzz.sh" "${RL_FUZZ_SECONDS:-10}"

echo "All tests passed in $(( $(date +%s) - start )) s."
