# Sourced by the scripts that need an X display. When DISPLAY is unset it starts
# Xvfb on a free display number and registers its shutdown in QUILL_CLEANUP.
# Usage: source tools/display.sh; quill_ensure_display
QUILL_CLEANUP=${QUILL_CLEANUP:-}

quill_ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  QUILL_XVFB_PID=$!
  local num
  read -r -t 30 num <"$fifo" || { echo "display.sh: Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$num"
  QUILL_CLEANUP="$QUILL_CLEANUP kill $QUILL_XVFB_PID 2>/dev/null;"
}
