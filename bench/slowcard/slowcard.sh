#!/usr/bin/env bash
# The slow card stand-in, as a card reader that answers each read late (see README.md):
#   slowcard.sh card OUT [RECORDINGS]      a card folder from cardgen: RECORDINGS one-minute
#                                          recordings (30000), a day folder per 1440
#   slowcard.sh mount FOLDER MOUNTPOINT MS FOLDER as an ext4 card mounted at MOUNTPOINT through a
#                                          loop device whose every read waits MS ms (root)
#   slowcard.sh unmount MOUNTPOINT
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=${RL_BIN:-$top/build/plain/bin}
usage() { sed -n '2,7p' "$0" >&2; exit 2; }

case "${1:-}" in
card)
  [ $# -ge 2 ] || usage
  out=$2 count=${3:-30000} jobs=${RL_JOBS:-3}
  [ ! -e "$out" ] || { echo "$out exists already" >&2; exit 1; }
  parts="$out.parts"
  rm -rf "$parts"; mkdir -p "$parts"
  days=$(( (count + 1439) / 1440 ))
  for ((d = 0; d < days; d++)); do
    n=$(( count - d * 1440 < 1440 ? count - d * 1440 : 1440 ))
    # Small quick pictures: the card's size and number of files are what a walk meets.
    echo "$parts/$d" "$(date -u -d "2024-05-01 +$d days" +%F) 00:00:00" $((n * 60)) $((1 + d * 1500))
  done | xargs -P "$jobs" -L 1 sh -c '"$0" --out "$1" --start "$2 $3" --duration "$4" --first-sequence "$5" \
        --size 352x240 --picture plain --fps 1 --gop 60 --gps-rate 1 --no-audio > /dev/null' "$bin/cardgen"
  mv "$parts/0" "$out"
  for ((d = 1; d < days; d++)); do
    for kind in normal event; do
      [ -d "$parts/$d/media/$kind" ] && mkdir -p "$out/media/$kind" && mv "$parts/$d/media/$kind"/* "$out/media/$kind/"
    done
    find "$parts/$d/media" -mindepth 1 -maxdepth 1 -type d ! -name normal ! -name event -exec mv -t "$out/media" {} +
  done
  rm -rf "$parts"
  echo "$(find "$out" -name '*.mdt' | wc -l) recordings, $(find "$out" | wc -l) entries in $out"
  ;;
mount)
  [ $# -eq 4 ] || usage
  folder=$2 point=$(realpath -m "$3") ms=$4 state="$(realpath -m "$3").slow"
  [ ! -e "$state" ] || { echo "$state exists: unmount first" >&2; exit 1; }
  mkdir -p "$state/image" "$point"
  entries=$(find "$folder" | wc -l)
  bytes=$(du -sb "$folder" | cut -f1)
  # An ext4 card of the folder (no journal: what it holds lies where mkfs put it).
  # At least 4 GiB, as the programs want of a card (the image is sparse).
  size=$(( (bytes * 3 / 2) / 1048576 * 1048576 + 256 * 1048576 ))
  truncate -s $(( size > 4096 * 1048576 ? size : 4096 * 1048576 )) "$state/image/card.img"
  mkfs.ext4 -q -F -O ^has_journal -N $((entries + entries / 4 + 1024)) -d "$folder" "$state/image/card.img"
  # The slow stand-in covers the folder holding the image; the loop device reads through it.
  "$bin/slowcard" --delay "$ms" "$state/image" "$state/image"
  losetup -f --show "$state/image/card.img" > "$state/loop"
  # The programs take only a removable disk for a card: the loop device says it is one.
  echo 1 > "$state/removable"
  mount --bind "$state/removable" "/sys/block/$(basename "$(cat "$state/loop")")/removable"
  mount "$(cat "$state/loop")" "$point"
  echo "$folder mounted at $point from $(cat "$state/loop"), each read delayed $ms ms"
  ;;
unmount)
  [ $# -eq 2 ] || usage
  point=$(realpath -m "$2") state="$(realpath -m "$2").slow"
  umount "$point" 2>/dev/null || true
  if [ -f "$state/loop" ]; then
    umount "/sys/block/$(basename "$(cat "$state/loop")")/removable" 2>/dev/null || true
    losetup -d "$(cat "$state/loop")" 2>/dev/null || true
  fi
  # The loop device lets go of the image a moment after it is detached.
  if mountpoint -q "$state/image"; then
    for _ in $(seq 50); do fusermount3 -u "$state/image" 2>/dev/null && break; sleep 0.1; done
    mountpoint -q "$state/image" && fusermount3 -uz "$state/image"
  fi
  rm -rf "$state"
  ;;
*) usage ;;
esac
