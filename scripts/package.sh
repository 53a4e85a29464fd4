#!/usr/bin/env bash
# package.sh [output folder]: builds the plain build where needed, then makes with CPack the
# portable archive (roadlens-<version>-linux-<arch>.tar.gz: bin/ and share/ of the installed
# tree, runs where it is unpacked) and the Debian package (roadlens_<version>_<arch>.deb).
# The package carries the archive in share/roadlens/card-programs for the card preparation's
# copy options, so the archive is made first and named to the package's run. Both land in
# build/plain/packages unless a folder is given. RL_PACKAGE_NO_BUILD=1 packs the build as it
# is (the package test, which runs inside the finished build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/plain"
out=$(realpath -m "${1:-$build/packages}")

if [ -z "${RL_PACKAGE_NO_BUILD:-}" ]; then
  "$top/scripts/build.sh" plain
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
RL_CARD_PROGRAMS="$archive" pack DEB
deb=$(ls "$work/DEB"/*.deb)

mv -f "$archive" "$deb" "$out/"
echo "$out/$(basename "$archive")"
echo "$out/$(basename "$deb")"
