#!/usr/bin/env bash
# The desktop entry's StartupWMClass names the class of the program's window, so that a dock
# matches the window to its menu entry and icon.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
entry="$(ls "$origin"/packaging/*.desktop)"
wanted="$(sed -n 's/^StartupWMClass=//p' "$entry")"
[ -n "$wanted" ] || fail "the desktop entry names no StartupWMClass"
start_program
class="$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')"
[ "$class" = "$wanted" ] || fail "the window's class is \"$class\", the entry's \"$wanted\""
exit_program
echo "window class: ok"
