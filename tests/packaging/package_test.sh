#!/usr/bin/env bash
# package_test.sh <source folder> <build folder>: makes the portable archive and the Debian
# package with scripts/package.sh from the finished build, twice, and finds the same bytes;
# checks the package's fields and contents, that every library the programs link or load by
# name comes with its dependencies, that no file names the source or build folder or the card
# programs' old place, and that lintian reports no tag; unpacks it into a scratch root and starts each installed program
# there until its main window shows.
set -euo pipefail
top=$1 build=$2
. "$top/tests/packaging/lib.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rl-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Packed twice, a second apart: the same files, byte for byte.
for run in out again; do
  [ "$run" = out ] || sleep 1
  RL_PACKAGE_NO_BUILD=1 "$top/scripts/package.sh" "$build" "$scratch/$run" > "$scratch/package-$run.log" 2>&1 \
    || { tail -n 60 "$scratch/package-$run.log"; exit 1; }
done
deb=$(ls "$scratch/out"/*.deb)
archive=$(ls "$scratch/out"/*.tar.gz)
[ "$(ls "$scratch/out" | tr '\n' ' ')" = "$(ls "$scratch/again" | tr '\n' ' ')" ] \
  || { echo "FAIL: the two packings made $(ls "$scratch/out") and $(ls "$scratch/again")"; exit 1; }
for f in "$deb" "$archive"; do
  cmp "$f" "$scratch/again/$(basename "$f")" || { echo "FAIL: two packings of one build differ"; exit 1; }
done
echo "ok: two packings of the build are byte-identical"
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
# The package carries the portable archive for the card preparation, with the modules (programs
# for one architecture, not under usr/share); the archive does not carry itself.
cmp "$archive" "$root/usr/lib/roadlens/card-programs/$(basename "$archive")"
[ ! -e "$root/usr/share/roadlens/card-programs" ] || { echo "FAIL: card programs under usr/share"; exit 1; }
listing=$(tar tzf "$archive")
top_folder=$(basename "$archive" .tar.gz)
for f in bin/roadlens bin/configurator bin/roadlens-trace lib/roadlens/libroadlens_map.so lib/roadlens/libroadlens_codec.so \
         share/roadlens/roadlenslang_en.ini share/roadlens/Roadlens.dsc share/applications/roadlens.desktop; do
  grep -qx "$top_folder/$f" <<< "$listing" || { echo "FAIL: archive lacks $top_folder/$f"; exit 1; }
done
if grep -q card-programs <<< "$listing"; then echo "FAIL: the archive carries card programs"; exit 1; fi
# Every library the packaged programs and modules name among their strings (a soname: linked,
# or loaded by name with dlopen, as the MP4 writer loads libavformat) comes with the package:
# the package holding it on this system is in Depends or in their closure. The package's own
# modules are left out.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
own=$(find "$root" -type f -printf '%f\n' | sort -u)
named=$(while IFS= read -r -d '' f; do
          if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then
            strings -a "$f" | grep -xE 'lib[A-Za-z0-9_+-]+(\.[A-Za-z0-9_+-]+)*\.so(\.[0-9]+)*' || true
          fi
        done < <(find "$root" -type f -print0) | sort -u | comm -23 - <(echo "$own"))
grep -qx 'libavformat\.so\.[0-9]*' <<< "$named" || { echo "FAIL: no program names libavformat: $named"; exit 1; }
patterns=()
while IFS= read -r name; do patterns+=("*/$multiarch/$name"); done <<< "$named"
holders=$(dpkg-query -S "${patterns[@]}" 2>/dev/null || true)
# <soname> <package> for each name, from the system's library folders.
owners=$(awk -v ma="$multiarch" '
  { path = $NF; n = split(path, part, "/"); folder = substr(path, 1, length(path) - length(part[n]) - 1) }
  folder == "/usr/lib/" ma || folder == "/lib/" ma { sub(/:.*/, "", $1); print part[n], $1 }' <<< "$holders" | sort -u)
missing=$(comm -23 <(echo "$named") <(cut -d' ' -f1 <<< "$owners" | sort -u))
[ -z "$missing" ] || { echo "FAIL: no installed package holds: $missing"; exit 1; }
# uncovered <Depends line>: the names whose package the line does not bring.
uncovered() {
  local direct closure
  direct=$(tr ',|' '\n\n' <<< "$1" | sed -E 's/\(.*\)//; s/:any//; s/^ +//; s/ +$//' | grep -v '^$' | sort -u)
  # shellcheck disable=SC2086
  closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
              --no-replaces --no-enhances $direct | grep -v '^ ' | sed -E 's/^<(.*)>$/\1/; s/:.*//' | sort -u)
  while read -r name package; do
    grep -qxF "$package" <<< "$closure" || echo "$name ($package)"
  done <<< "$owners"
}
lacking=$(uncovered "$depends")
[ -z "$lacking" ] || { echo "FAIL: Depends does not bring:"; echo "$lacking"; exit 1; }
# The check sees a library loaded by name that Depends leaves out.
avformat=$(grep '^libavformat\.so' <<< "$owners" | cut -d' ' -f2)
without=$(sed -E "s/(^|, )$avformat( \([^)]*\))?(,|$)/\1/" <<< "$depends")
[[ "$(uncovered "$without")" == *"($avformat)"* ]] || { echo "FAIL: Depends without $avformat still covers it"; exit 1; }
echo "ok: Depends brings every library the programs link or load by name: $(tr '\n' ' ' <<< "$named")"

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

# No shipped text names the card programs' old place, however written: the manual pages write
# its dash as "\-", and compressed files are read uncompressed. (grep without -q reads to the
# end, so the decompressor is never cut off.)
old_place='/usr/share/roadlens/card(\\)?-programs'
while IFS= read -r -d '' f; do
  if { case $f in *.gz) gzip -dc "$f" ;; *) cat "$f" ;; esac; } | grep -aE "$old_place" > /dev/null; then
    echo "FAIL: $f names /usr/share/roadlens/card-programs, the card programs are in /usr/lib/roadlens/card-programs"
    exit 1
  fi
done < <(find "$root" "$scratch/$top_folder" -type f -print0)
echo "ok: nothing shipped names the card programs' old place"

# The maintainer the build was configured with; no maintainer scripts (the modules in
# usr/lib/roadlens are private: no ldconfig); the changelog's entry is this version's.
maintainer=$(sed -n 's/^RL_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ "$(field Maintainer)" = "$maintainer" ] || { echo "FAIL: Maintainer $(field Maintainer), configured $maintainer"; exit 1; }
control=$(dpkg-deb -I "$deb")
if grep -qE '\b(pre|post)(inst|rm)\b' <<< "$control"; then echo "FAIL: maintainer scripts:"; echo "$control"; exit 1; fi
head -n 1 <(gzip -dc "$root/usr/share/doc/roadlens/changelog.gz") | grep -qF "roadlens ($version)" \
  || { echo "FAIL: the changelog's first entry is not $version"; exit 1; }

# lintian, with information and pedantic tags: none. One package on purpose: nearly all of
# usr/share is the skin, Roadlens.chk, which this build's skin builder draws for the programs of
# the same build; whether lintian calls that share big turns on the programs' size as it changes
# from build to build, so the tag is left out here rather than overridden in the package.
status=0
lintian -I --pedantic --no-cfg --suppress-tags arch-dep-package-has-big-usr-share \
  --fail-on error,warning,info,pedantic "$deb" > "$scratch/lintian.log" 2>&1 || status=$?
cat "$scratch/lintian.log"
[ "$status" -eq 0 ] || { echo "FAIL: lintian ended with status $status"; exit 1; }
echo "ok: lintian reports no tag"

new_session "$scratch/session"
start_until_shown "$root/usr/bin/roadlens" CMainFrame "$scratch/roadlens.log"
start_until_shown "$root/usr/bin/configurator" CConfiguratorDlg "$scratch/configurator.log"
