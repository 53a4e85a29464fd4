#!/usr/bin/env bash
# build.sh [plain|asan|fuzz] [targets...]: configures (once) and builds one flavour into build/<flavour>. RL_JOBS caps the parallel jobs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}; shift || true
dir="$top/build/$flavour"
mkdir -p "$top/build"
case "$flavour" in
  plain) opts=() ;;
  asan)  opts=(-DRL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
  # The fuzz flavour is also the sanitizer build CI runs the tests in (scripts/test.sh).
  fuzz)  opts=(-DRL_FUZZ=ON -DRL_WEBENGINE=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
# Configured on every run: folders picked up by their CMakeLists appear without a manual step.
# With the tests, also where scripts/package.sh made the folder without them.
cmake -S "$top" -B "$dir" -G Ninja -DRL_TESTS=ON "${opts[@]}" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
jobs=${RL_JOBS:-$(nproc)}
cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
