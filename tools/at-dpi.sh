#!/usr/bin/env bash
# Runs a Windows program at a display scale, as a user with that scale set sees
# it: in the Wine prefix PREFIX with its LogPixels set to DPI (96 = 100 %), on a
# virtual display of WIDTH x HEIGHT of its own (less a 40-pixel taskbar for the
# work area), with a wineserver that starts and ends with the run.
#   at-dpi.sh DPI WIDTH HEIGHT PREFIX program.exe [args...]
#   at-dpi.sh DPI WIDTH HEIGHT PREFIX command [args...]   (a script that runs Wine itself)
# The program finds the DPI it was started at in QUILL_EXPECT_DPI. Runs that
# share a prefix must not overlap (the tests hold a lock on it).
set -uo pipefail
[ $# -ge 5 ] || { echo "usage: at-dpi.sh DPI WIDTH HEIGHT PREFIX program.exe [args...]" >&2; exit 2; }
dpi=$1 width=$2 height=$3 prefix=$4
shift 4
tools=$(cd "$(dirname "$0")" && pwd)
source "$tools/display.sh"

# A server of the prefix still up belongs to an earlier display, and Wine gives
# its programs that display's monitors; Wine reads LogPixels as each program starts.
end_server() { WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1; WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1; }
[ -d "$prefix" ] && end_server
trap 'end_server; eval "$QUILL_CLEANUP"' EXIT
quill_start_display DISPLAY "$width" "$height" || exit 1
export DISPLAY QUILL_WINEPREFIX=$prefix QUILL_EXPECT_DPI=$dpi
"$tools/wine-run.sh" reg.exe add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null ||
  { echo "at-dpi.sh: cannot set LogPixels in $prefix" >&2; exit 1; }
# The display has no window manager to draw the windows' frames: Wine draws
# them itself, so that a picture of a window shows its title bar.
"$tools/wine-run.sh" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null ||
  { echo "at-dpi.sh: cannot set Decorated in $prefix" >&2; exit 1; }
case $1 in
*.exe) "$tools/wine-run.sh" "$@" ;;
*) "$@" ;;
esac
