#!/usr/bin/env bash
# package.sh [build folder [output folder]]: installs what is missing, builds, then makes with
# CPack the portable archive (roadlens-<version>-linux-<arch>.tar.gz: bin/ and share/ of the
# installed tree, runs where it is unpacked) and the Debian package (roadlens_<version>_<arch>.deb).
# The build folder is build/plain unless one is given; where it holds no build yet, only what
# the package needs is built (no tests, no benchmarks). The package carries the archive in
# share/roadlens/card-programs for the card preparation's copy options, so the archive is made
# first and named to the package's run. Both land in <build folder>/packages unless an output
# folder is given. RL_PACKAGE_NO_BUILD=1 packs the build as it is (the package test, which
# runs inside the finished build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build/plain}")
out=$(realpath -m "${2:-$build/packages}")

if [ -z "${RL_PACKAGE_NO_BUILD:-}" ]; then
  "$top/scripts/install-deps.sh"
  mkdir -p "$build"
  # A build made before keeps its options (scripts/build.sh's has the tests).
  opts=()
  [ -f "$build/CMakeCache.txt" ] || opts=(-G Ninja -DRL_TESTS=OFF)
  cmake -S "$top" -B "$build" "${opts[@]}" > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
  cmake --build "$build" -j "${RL_JOBS:-$(nproc)}"
fi
[ -f "$build/CPackConfig.cmake" ] || { echo "package.sh: $build is not configured" >&2; exit 1; }

mkdir -p "$out"
work=$(mktemp -d "$out/.work-XXXXXX")
trap 'rm -rf "$work"' EXIT

pack() {
  local generator=$1
  if ! cpack --config "$build/CPackConfig.cmake" -G "$generator" -B "$work/$generator" > "$work/$generator.log" 2>&1; then
    cat "$work/$generator.log" >&2
    echo "package.sh: CPack $generator failed" >&2
    exit 1
  fi
}

pack TGZ
archive=$(ls "$work/TGZ"/*.tar.gz)
# Without the time and name CPack's gzip header holds, so the package is the same on every run.
gzip -d -c "$archive" | gzip -n -9 > "$work/archive.tar.gz"
mv -f "$work/archive.tar.gz" "$archive"
RL_CARD_PROGRAMS="$archive" pack DEB
deb=$(ls "$work/DEB"/*.deb)

mv -f "$archive" "$deb" "$out/"
echo "$out/$(basename "$archive")"
echo "$out/$(basename "$deb")"
