#!/usr/bin/env bash
# build.sh [plain|asan|fuzz] [targets...]: configures (once) and builds one flavour into build/<flavour>.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}; shift || true
dir="$top/build/$flavour"
case "$flavour" in
  plain) opts=() ;;
  asan)  opts=(-DRL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
  fuzz)  opts=(-DRL_FUZZ=ON -DRL_WEBENGINE=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "${opts[@]}"
fi
jobs=$(nproc)
cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
