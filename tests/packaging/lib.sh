# Shared by the install and package tests: a private session for installed programs and the
# wait for their main window.

# new_session <folder>: a home, XDG folders and a private runtime folder under <folder>,
# exported for the programs started after it.
new_session() {
  local s=$1
  mkdir -p "$s/home/.config" "$s/home/.local/share" "$s/home/Documents" "$s/runtime"
  chmod 700 "$s/runtime"
  export HOME="$s/home" XDG_CONFIG_HOME="$s/home/.config" XDG_DATA_HOME="$s/home/.local/share"
  export XDG_CACHE_HOME="$s/home/.cache" XDG_RUNTIME_DIR="$s/runtime" XDG_DOCUMENTS_DIR="$s/home/Documents"
  export QT_QPA_PLATFORM=offscreen
  unset ROADLENS_TRACE_STDERR
}

# wait_for_line <file> <text> <pid> <what>: waits until <file> holds <text>. Fails when the
# process <pid> ends first, or when nothing comes within the limit: a program that stops at a
# modal box (a missing data file, say) waits for a click that never comes.
wait_for_line() {
  local file=$1 text=$2 pid=$3 what=$4 limit=$((${RL_START_LIMIT:-90} * 10))
  for ((i = 0; i < limit; i++)); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "FAIL: $what ended before \"$text\":"; tail -n 40 "$file"; return 1
    fi
    sleep 0.1
  done
  echo "FAIL: $what showed no \"$text\" within the limit (a modal box?):"; tail -n 40 "$file"
  return 1
}

# stop <pid>: ends a program this test started and waits for it.
stop() {
  kill "$1" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# start_until_shown <program> <main window class> <log>: starts an installed program with
# its trace on standard error and waits until its main window is shown; then ends it.
start_until_shown() {
  local program=$1 class=$2 log=$3
  ROADLENS_TRACE_STDERR=1 "$program" > "$log" 2>&1 &
  local pid=$!
  if ! wait_for_line "$log" "$class shown" "$pid" "$(basename "$program")"; then
    stop "$pid"; return 1
  fi
  stop "$pid"
  echo "ok: $program shows its main window"
}

# snapshot <folder>: every path under it with its size and time, to show nothing changed.
snapshot() {
  find "$1" -printf '%p %s %T@\n' | sort
}

# start_display <folder>: starts a virtual X server on a free display for the programs started
# after it (DISPLAY exported); display_pid names it for stop.
start_display() {
  local number="$1/display-number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$number" 2> "$1/xvfb.log" &
  display_pid=$!
  for ((i = 0; i < 100; i++)); do
    [ -s "$number" ] && break
    kill -0 "$display_pid" 2>/dev/null || { echo "FAIL: Xvfb did not start:"; cat "$1/xvfb.log"; return 1; }
    sleep 0.1
  done
  [ -s "$number" ] || { echo "FAIL: Xvfb named no display"; return 1; }
  export DISPLAY=":$(head -n 1 "$number")"
}
