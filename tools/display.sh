# Sourced by the scripts that need an X display. When DISPLAY is unset it starts
# Xvfb on a free display number and registers its shutdown in QUILL_CLEANUP. The
# virtual screen is 1920 x 1080 with a 1920 x 1040 work area, as a desktop with a
# 40-pixel taskbar at the bottom leaves it (the tests rely on both).
# Usage: source tools/display.sh; quill_ensure_display
QUILL_CLEANUP=${QUILL_CLEANUP:-}
QUILL_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

quill_ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  QUILL_XVFB_PID=$!
  local num
  read -r -t 30 num <"$fifo" || { echo "display.sh: Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$num"
  QUILL_CLEANUP="$QUILL_CLEANUP kill $QUILL_XVFB_PID 2>/dev/null;"
  python3 "$QUILL_TOOLS/set-workarea.py" 0 0 1920 1040 || { echo "display.sh: cannot set the work area" >&2; return 1; }
}
