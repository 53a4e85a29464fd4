#!/usr/bin/env bash
# package_test.sh <source folder> <build folder>: makes the portable archive and the Debian
# package with scripts/package.sh from the finished build, checks the package's fields and
# contents, that no file names the source or build folder, and that lintian reports no error
# or warning; unpacks it into a scratch root and starts each installed program there until
# its main window shows.
set -euo pipefail
top=$1 build=$2
. "$top/tests/packaging/lib.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rl-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

RL_PACKAGE_NO_BUILD=1 "$top/scripts/package.sh" "$build" "$scratch/out" > "$scratch/package.log" 2>&1 \
  || { tail -n 60 "$scratch/package.log"; exit 1; }
deb=$(ls "$scratch/out"/*.deb)
archive=$(ls "$scratch/out"/*.tar.gz)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = roadlens ] && [ "$(field Version)" = "$version" ] \
  || { echo "FAIL: package $(field Package) $(field Version), project version $version"; exit 1; }
depends=$(field Depends)
echo "Depends: $depends"
# Computed from the executables' and the modules' libraries (FFmpeg's through the codec
# module), plus the map's library.
for d in libjs-leaflet libqt6widgets6 libqt6webenginewidgets6 libavcodec59 libasound2; do
  [[ ",$depends," == *"$d"* ]] || { echo "FAIL: Depends lacks $d"; exit 1; }
done
recommends=$(field Recommends)
for r in dosfstools udisks2 fonts-dejavu-core fonts-nanum; do
  [[ "$recommends" == *"$r"* ]] || { echo "FAIL: Recommends lacks $r: $recommends"; exit 1; }
done

root="$scratch/root"
dpkg -x "$deb" "$root"
# The package carries the portable archive for the card preparation; the archive does not
# carry itself.
cmp "$archive" "$root/usr/share/roadlens/card-programs/$(basename "$archive")"
listing=$(tar tzf "$archive")
top_folder=$(basename "$archive" .tar.gz)
for f in bin/roadlens bin/configurator bin/roadlens-trace lib/roadlens/libroadlens_map.so lib/roadlens/libroadlens_codec.so \
         share/roadlens/roadlenslang_en.ini share/roadlens/Roadlens.dsc share/applications/roadlens.desktop; do
  grep -qx "$top_folder/$f" <<< "$listing" || { echo "FAIL: archive lacks $top_folder/$f"; exit 1; }
done
if grep -q card-programs <<< "$listing"; then echo "FAIL: the archive carries card programs"; exit 1; fi
# Installed stripped.
file -b "$root/usr/bin/roadlens" | grep -q ', stripped' || { echo "FAIL: $(file -b "$root/usr/bin/roadlens")"; exit 1; }

# No file of the package or of the archive it carries names the source or the build folder.
tar xzf "$archive" -C "$scratch"
while IFS= read -r -d '' f; do
  if strings -a "$f" | grep -qF -e "$top/" -e "$build/"; then
    echo "FAIL: $f carries a build path: $(strings -a "$f" | grep -F -e "$top/" -e "$build/" | head -n 3)"; exit 1
  fi
done < <(find "$root" "$scratch/$top_folder" -type f -print0)
echo "ok: no build path in the package"

# The maintainer the build was configured with; no maintainer scripts (the modules in
# usr/lib/roadlens are private: no ldconfig); the changelog's entry is this version's.
maintainer=$(sed -n 's/^RL_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ "$(field Maintainer)" = "$maintainer" ] || { echo "FAIL: Maintainer $(field Maintainer), configured $maintainer"; exit 1; }
control=$(dpkg-deb -I "$deb")
if grep -qE '\b(pre|post)(inst|rm)\b' <<< "$control"; then echo "FAIL: maintainer scripts:"; echo "$control"; exit 1; fi
head -n 1 <(gzip -dc "$root/usr/share/doc/roadlens/changelog.gz") | grep -qF "roadlens ($version)" \
  || { echo "FAIL: the changelog's first entry is not $version"; exit 1; }

# lintian: no error and no warning (information and pedantic tags are listed, not counted).
status=0
lintian -I --pedantic --no-cfg --fail-on error,warning "$deb" > "$scratch/lintian.log" 2>&1 || status=$?
cat "$scratch/lintian.log"
[ "$status" -eq 0 ] || { echo "FAIL: lintian ended with status $status"; exit 1; }
echo "ok: lintian reports no error or warning"

new_session "$scratch/session"
start_until_shown "$root/usr/bin/roadlens" CMainFrame "$scratch/roadlens.log"
start_until_shown "$root/usr/bin/configurator" CConfiguratorDlg "$scratch/configurator.log"
