#!/usr/bin/env bash
# install_test.sh <source folder> <build folder>: installs the build into a scratch prefix
# and runs the installed programs there: each finds its data from its own place, shows its
# main window, and writes nothing under the prefix; the trace reader installed beside them
# prints the programs' records; a map window opens with nothing on standard error. Checks the
# desktop entries, the metainfo, the MIME type, the icons, the manual pages and documents.
set -euo pipefail
top=$1 build=$2
. "$top/tests/packaging/lib.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rl-install-XXXXXX")
pids=()
cleanup() { for p in "${pids[@]}"; do stop "$p"; done; rm -rf "$scratch"; }
trap cleanup EXIT

prefix="$scratch/prefix with space"
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }
data="$prefix/share/roadlens"

# The three programs and nothing else in bin/; the data the programs look up.
[ "$(ls "$prefix/bin" | sort | tr '\n' ' ')" = "configurator roadlens roadlens-trace " ] \
  || { echo "FAIL: bin holds: $(ls "$prefix/bin")"; exit 1; }
for f in roadlenslang_en.ini Roadlens.dsc Roadlens.chk map/214.html map/225.html map/routemap.js map/node.png \
         configurator_res/welcome.png configurator_res/bitmap135.png; do
  [ -s "$data/$f" ] || { echo "FAIL: $data/$f missing"; exit 1; }
done
[ -n "$(ls "$data/res")" ] || { echo "FAIL: no resource bitmaps"; exit 1; }
# The codec module, where the program looks for it beside bin/; the program itself links no
# FFmpeg.
[ -s "$prefix/lib/roadlens/libroadlens_codec.so" ] || { echo "FAIL: the codec module is not installed"; exit 1; }
# (ldd's output is read whole: grep -q ending early would fail the pipe under pipefail.)
program_libraries=$(ldd "$prefix/bin/roadlens")
module_libraries=$(ldd "$prefix/lib/roadlens/libroadlens_codec.so")
if grep -q libavcodec <<< "$program_libraries"; then echo "FAIL: roadlens links FFmpeg"; exit 1; fi
grep -q libavcodec <<< "$module_libraries" || { echo "FAIL: the codec module lacks FFmpeg"; exit 1; }
# The map module, where the program looks for it beside bin/, when the build made one.
if [ -e "$build/bin/libroadlens_map.so" ]; then
  [ -s "$prefix/lib/roadlens/libroadlens_map.so" ] || { echo "FAIL: the map module is not installed"; exit 1; }
  if ldd "$prefix/bin/roadlens" | grep -q WebEngine; then echo "FAIL: roadlens links the web engine"; exit 1; fi
fi
if find "$data" -type f -perm -u+x | grep -q .; then
  echo "FAIL: executables among the data:"; find "$data" -type f -perm -u+x; exit 1
fi

# Desktop entries, icons at every size and scalable, the software centres' metainfo, and the
# MIME type file managers use for recordings.
desktop-file-validate "$prefix/share/applications/roadlens.desktop" "$prefix/share/applications/riviruzozore.desktop"
for name in roadlens riviruzozore; do
  for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$name.png"
    file -b "$icon" | grep -q "PNG image data, $size x $size" || { echo "FAIL: $icon: $(file -b "$icon")"; exit 1; }
  done
  icon="$prefix/share/icons/hicolor/scalable/apps/$name.svg"
  file -b "$icon" | grep -q "SVG Scalable Vector Graphics image" || { echo "FAIL: $icon: $(file -b "$icon")"; exit 1; }
done
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 2 ] || { echo "FAIL: metainfo files: ${metainfo[*]}"; exit 1; }
appstreamcli validate --no-net "${metainfo[@]}"
for desktop in roadlens riviruzozore; do
  grep -q "<launchable type=\"desktop-id\">$desktop.desktop</launchable>" "${metainfo[@]}" \
    || { echo "FAIL: no metainfo launches $desktop.desktop"; exit 1; }
done
# Manual pages and the package's documents, compressed as Debian wants them.
for f in man/man1/roadlens.1.gz man/man1/configurator.1.gz man/man1/roadlens-trace.1.gz doc/roadlens/changelog.gz; do
  gzip -t "$prefix/share/$f" || { echo "FAIL: $prefix/share/$f"; exit 1; }
done
grep -q "^License: GPL-3+" "$prefix/share/doc/roadlens/copyright" || { echo "FAIL: no copyright file"; exit 1; }
update-mime-database "$prefix/share/mime" > "$scratch/mime.log" 2>&1 || { cat "$scratch/mime.log"; exit 1; }
grep -q '^50:video/x-roadlens-mdt:\*\.mdt$' "$prefix/share/mime/globs2" || { echo "FAIL: no MIME glob for .mdt"; exit 1; }
grep -q 'video/x-roadlens-mdt' "$prefix/share/applications/roadlens.desktop"

before=$(snapshot "$prefix")
new_session "$scratch/session"

# Roadlens, watched through the installed trace reader.
"$prefix/bin/roadlens-trace" > "$scratch/trace.log" 2> "$scratch/trace.err" &
reader=$!; pids+=("$reader")
wait_for_line "$scratch/trace.err" "listening on" "$reader" "roadlens-trace"
"$prefix/bin/roadlens" > "$scratch/roadlens.log" 2>&1 &
roadlens=$!; pids+=("$roadlens")
wait_for_line "$scratch/trace.log" "CMainFrame shown" "$roadlens" "roadlens" || { cat "$scratch/roadlens.log"; exit 1; }
grep -q " Roadlens .*MainWindowTrace.cpp:[0-9]*: CMainFrame shown$" "$scratch/trace.log" \
  || { echo "FAIL: trace line: $(cat "$scratch/trace.log")"; exit 1; }
stop "$roadlens"
echo "ok: installed roadlens shows its main window; the trace reader printed: $(grep 'CMainFrame shown' "$scratch/trace.log")"
stop "$reader"

start_until_shown "$prefix/bin/configurator" CConfiguratorDlg "$scratch/configurator.log"

# A map window on a display, as a user opens it (the settings show it with the first
# recording): the program says nothing on standard error. No tiles: the test has no network.
if [ -s "$prefix/lib/roadlens/libroadlens_map.so" ]; then
  "$build/bin/cardgen" --out "$scratch/card" --duration 10 --size 352x240 --fps 5 > "$scratch/cardgen.log" 2>&1 \
    || { cat "$scratch/cardgen.log"; exit 1; }
  recording=$(find "$scratch/card/media" -path '*/event/*' -prune -o -name '*.mdt' -print | sort | head -n 1)
  settings="$XDG_DATA_HOME/Roadlens/Halvorn/RQ5500D"
  mkdir -p "$settings"
  printf '[GUI]\r\nMAPVISIBLE=1\r\nMAPTILEURL=|\r\n' > "$settings/roadlens.ini"
  "$prefix/bin/roadlens-trace" > "$scratch/map-trace.log" 2> "$scratch/map-trace.err" &
  reader=$!; pids+=("$reader")
  wait_for_line "$scratch/map-trace.err" "listening on" "$reader" "roadlens-trace"
  start_display "$scratch"; pids+=("$display_pid")
  QT_QPA_PLATFORM=xcb "$prefix/bin/roadlens" "$recording" > "$scratch/map.out" 2> "$scratch/map.err" &
  roadlens=$!; pids+=("$roadlens")
  wait_for_line "$scratch/map-trace.log" "map page initialized" "$roadlens" "roadlens with its map" \
    || { cat "$scratch/map.err"; exit 1; }
  # A moment for anything the engine prints after the page.
  sleep 1
  errors=$(cat "$scratch/map.err")
  stop "$roadlens"
  stop "$reader"
  stop "$display_pid"
  [ -z "$errors" ] || { echo "FAIL: standard error with the map open:"; echo "$errors"; exit 1; }
  echo "ok: the installed map window opened with nothing on standard error"
fi

after=$(snapshot "$prefix")
[ "$before" = "$after" ] || { echo "FAIL: the programs wrote under the prefix:"; diff <(echo "$before") <(echo "$after") || true; exit 1; }
echo "ok: nothing written under the prefix"
