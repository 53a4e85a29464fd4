#!/usr/bin/env bash
# Installs what is missing, builds, generates a demo card (once) and starts Roadlens with its
# first recording.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" plain
bin="$top/build/plain/bin"
demo="$top/build/plain/demo-card"
args=()
if [ -x "$bin/cardgen" ]; then
  # A demo card made before it carried driving logs, or before they held only the drives (the
  # list of what they hold then named no switching on), is made again (it is generated data).
  if [ ! -d "$demo/driving" ] || ! grep -q "switched on" "$demo/driving/injected.txt" 2>/dev/null; then
    rm -rf "$demo"
    "$bin/cardgen" --demo --out "$demo"
  fi
  # The first normal recording; event clips only when there is none.
  first=$(find "$demo/media" -path '*/event/*' -prune -o -iname '*.mdt' -print | sort | head -n 1)
  [ -n "$first" ] || first=$(find "$demo/media" -iname '*.mdt' | sort | head -n 1)
  [ -n "$first" ] && args+=("$first")
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Roadlens is a desktop program; run it under a virtual display:"
  echo "  xvfb-run -a -s '-screen 0 1600x900x24' $0"
  exit 1
fi
exec "$bin/roadlens" "${args[@]}"
