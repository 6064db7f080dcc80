# Sourced by the scripts that need an X display. When DISPLAY is unset it starts
# Xvfb on a free display number and registers its shutdown in QUILL_CLEANUP. The
# virtual screen is 1920 x 1080 with a 1920 x 1040 work area, as a desktop with a
# 40-pixel taskbar at the bottom leaves it (the tests rely on both).
# Usage: source tools/display.sh; quill_ensure_display
#        quill_start_display NAME [WIDTH HEIGHT]   starts one more (1920 x 1080
#                                   unless told) and puts ":N" into $NAME
QUILL_CLEANUP=${QUILL_CLEANUP:-}
QUILL_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

quill_start_display() {
  local var=$1 width=${2:-1920} height=${3:-1080} fifo num pid
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  pid=$!
  read -r -t 30 num <"$fifo" || { echo "display.sh: Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  QUILL_CLEANUP="$QUILL_CLEANUP kill $pid 2>/dev/null;"
  DISPLAY=":$num" python3 "$QUILL_TOOLS/set-workarea.py" 0 0 "$width" $((height - 40)) ||
    { echo "display.sh: cannot set the work area" >&2; return 1; }
  printf -v "$var" ':%s' "$num"
}

quill_ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  quill_start_display DISPLAY || return 1
  export DISPLAY
}
