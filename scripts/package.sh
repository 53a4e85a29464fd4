#!/usr/bin/env bash
# package.sh [build folder [output folder]]: installs what is missing, builds, then makes with
# CPack the portable archive (roadlens-<version>-linux-<arch>.tar.gz: bin/, lib/ and share/ of
# the installed tree, runs where it is unpacked) and the Debian package
# (roadlens_<version>_<arch>.deb). The build folder is build/plain unless one is given; where it
# holds no build yet, only what the package needs is built (no tests, no benchmarks). The
# package carries the archive in lib/roadlens/card-programs for the card preparation's copy
# options, so the archive is made first and named to the package's run. Both land in
# <build folder>/packages unless an output folder is given. RL_PACKAGE_NO_BUILD=1 packs the
# build as it is (the package test, which runs inside the finished build).
# Packing one build again gives the same bytes: every time stamp is the source date
# (SOURCE_DATE_EPOCH when set, else the last commit's time, else the changelog's latest entry),
# names are sorted, owners 0/0 and modes fixed.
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

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  # The last commit only when this tree is a git work tree of its own.
  if [ "$(git -C "$top" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$top" && pwd -P)" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$top/packaging/changelog" -STimestamp)
  fi
fi
export SOURCE_DATE_EPOCH

mkdir -p "$out"
work=$(mktemp -d "$out/.work-XXXXXX")
trap 'rm -rf "$work"' EXIT

# normalise <folder>: directories and executables 0755, other files 0644, every time the source
# date, whatever the umask and the time of packing.
normalise() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -perm /111 -exec chmod 0755 {} +
  find "$1" -type f ! -perm /111 -exec chmod 0644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

pack() {
  local generator=$1
  if ! cpack --config "$build/CPackConfig.cmake" -G "$generator" -B "$work/$generator" > "$work/$generator.log" 2>&1; then
    cat "$work/$generator.log" >&2
    echo "package.sh: CPack $generator failed" >&2
    exit 1
  fi
}

# CPack makes the contents; tar and dpkg-deb pack them again in a fixed form (CPack's members
# carry the time of packing, and its gzip header a time and a name).
pack TGZ
archive=$(ls "$work/TGZ"/*.tar.gz)
mkdir "$work/archive"
tar -xzf "$archive" -C "$work/archive"
normalise "$work/archive"
tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    -C "$work/archive" -cf - "$(ls "$work/archive")" | gzip -n -9 > "$work/archive.tar.gz"
mv -f "$work/archive.tar.gz" "$archive"

RL_CARD_PROGRAMS="$archive" pack DEB
deb=$(ls "$work/DEB"/*.deb)
dpkg-deb -R "$deb" "$work/deb"
normalise "$work/deb"
if ! dpkg-deb --root-owner-group -Zgzip -z9 --build "$work/deb" "$work/package.deb" > "$work/dpkg-deb.log" 2>&1; then
  cat "$work/dpkg-deb.log" >&2
  echo "package.sh: dpkg-deb failed" >&2
  exit 1
fi
mv -f "$work/package.deb" "$deb"

mv -f "$archive" "$deb" "$out/"
echo "$out/$(basename "$archive")"
echo "$out/$(basename "$deb")"
