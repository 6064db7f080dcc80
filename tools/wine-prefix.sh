#!/usr/bin/env bash
# Creates the Wine prefix named by $1 when it does not exist yet, and keeps the
# shell folders of our prefixes inside them. Safe to call from several
# processes at once: creation happens under a lock, once.
#
#   wine-prefix.sh PREFIX           create when missing; mend the shell folders
#   wine-prefix.sh --check PREFIX   only say whether the shell folders are real
#
# When wineboot makes a prefix, Wine links the user's Desktop, Documents,
# Downloads, Music, Pictures, Videos and Templates to the same folders of the
# Linux home where those exist (~/Documents and so on), so that whatever the
# demo or a test seeds or deletes there would land in the home of whoever runs
# it. Wine links a shell folder only when there is nothing at its place, so a
# real folder, once made, stays. Our prefixes (those made here, and any below
# the build folder) get real folders in place of such links at every call:
# wine-run.sh calls this before every program it starts, the demo before it
# seeds. Only the links themselves are removed, never what they point to. A
# prefix of the user's own (run.sh --prefix) is never changed.
#
# Creation runs with winemenubuilder off: it would write menu entries and file
# associations into the home (~/.local/share/applications, ~/.config/menus).
set -euo pipefail
shopt -s nullglob
check_only=0
if [ "${1:-}" = "--check" ]; then
  check_only=1
  shift
fi
prefix=${1:?usage: wine-prefix.sh [--check] PREFIX}
root=$(cd "$(dirname "$0")/.." && pwd)
marker=.unsnarler-prefix # made by this script

# The shell folders of each user of the prefix (a folder of drive_c/users with
# an AppData: not Public, nor what a program made there), relative to the prefix.
shell_folders() {
  local user folder
  for user in "$prefix"/drive_c/users/*/AppData/; do
    user=${user%AppData/}
    user=${user#"$prefix/"}
    for folder in Desktop Documents Downloads Music Pictures Videos AppData/Roaming/Microsoft/Windows/Templates; do
      echo "${user}${folder}"
    done
  done
}

# Lists the shell folders that are not real folders of their own (a link, or
# missing, which Wine would fill with a link).
not_real() {
  local folder
  while read -r folder; do
    if [ -L "$prefix/$folder" ] || [ ! -d "$prefix/$folder" ]; then echo "$folder"; fi
  done < <(shell_folders)
}

ours() {
  [ -f "$prefix/$marker" ] && return 0
  case "$(cd "$prefix" && pwd -P)/" in "$(cd "$root" && pwd -P)/build/"*) return 0 ;; esac
  return 1
}

if [ $check_only -eq 1 ]; then
  bad=$(not_real)
  if [ -n "$bad" ]; then
    echo "wine-prefix.sh: in $prefix these shell folders are not real folders inside the prefix:" >&2
    echo "$bad" | sed 's/^/  /' >&2
    exit 1
  fi
  exit 0
fi

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
      wineboot -i >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver -w
    touch "$prefix/$marker"
  fi
  exec 9>&-
fi

ours || exit 0

# Wine draws the title bar's buttons with Marlett. Debian's Wine does not find
# the fonts of its fonts-wine package where that puts them, so our prefixes get
# it in their own Fonts folder, where every Wine looks.
marlett=/usr/share/wine/fonts/marlett.ttf
fonts="$prefix/drive_c/windows/Fonts"
if [ -f "$marlett" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
  cp "$marlett" "$fonts/marlett.ttf.tmp" && mv "$fonts/marlett.ttf.tmp" "$fonts/marlett.ttf"
fi

bad=$(not_real)
[ -z "$bad" ] && exit 0
exec 9>"$prefix.lock"
flock 9
while read -r folder; do
  [ -n "$folder" ] || continue
  path="$prefix/$folder"
  if [ -L "$path" ]; then
    rm -f "$path" # the link only; what it points to stays as it is
  fi
  mkdir -p "$path" 2>/dev/null || true
done <<<"$bad"
bad=$(not_real)
if [ -n "$bad" ]; then
  echo "wine-prefix.sh: $prefix is refused: these shell folders could not be made real folders inside it:" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
