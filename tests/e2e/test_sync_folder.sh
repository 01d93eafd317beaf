#!/usr/bin/env bash
# One record on two machines: two Syncthing instances on this host keep a folder alike, each
# program copy keeps its progress in step through its side of it, and the copies drill the
# same deck in turn: A, then B once A's log has reached B, then A once B's log has reached A.
# Within a minute after that both records hold the same cards in the same state and the same
# number of reviews. Skipped (77) only when Syncthing is not installed.
set -euo pipefail
source "$(dirname "$0")/program.sh"
command -v syncthing >/dev/null || { echo "SKIP: no syncthing" >&2; exit 77; }
prepare_work_folder "$1"
command -v sqlite3 >/dev/null || fail "no sqlite3"

declare -A program_pid program_window syncer_pid device_id gui_port listen_port api_key
# Ends both programs, then both Syncthing instances, and removes the work folder.
end_everything() {
  local side
  for side in "${!program_pid[@]}"; do
    pid="${program_pid[$side]}"
    end_program
  done
  for side in "${!syncer_pid[@]}"; do
    kill "${syncer_pid[$side]}" 2>/dev/null || true
    wait "${syncer_pid[$side]}" 2>/dev/null || true
  done
  cd / && rm -rf "$work"
}
trap end_everything EXIT

# Four ports free on 127.0.0.1, all held open while they are picked so that none comes twice.
read -r -a ports < <(python3 -c '
import socket
held = [socket.socket() for _ in range(4)]
for s in held: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in held))')

# Makes the side's Syncthing home, with the two ports from the given place in the list, and
# its synced folder; the folder has the marker Syncthing wants in a folder that exists before
# it starts.
generate_home() {
  local side="$1" first="$2"
  syncthing generate --home="$work/$side/syncthing" --no-default-folder >/dev/null 2>&1 ||
    fail "syncthing could not make the home of $side"
  mkdir -p "$work/$side/synced/.stfolder"
  device_id["$side"]="$(syncthing serve --home="$work/$side/syncthing" --device-id)"
  gui_port["$side"]="${ports[$first]}"
  listen_port["$side"]="${ports[$((first + 1))]}"
  api_key["$side"]="orvanta-check-$side-$RANDOM$RANDOM"
}

# Writes into the side's config: nothing leaves this host (no discovery, relays or NAT, no
# reports or upgrades), the GUI and the listener on 127.0.0.1, the peer at its address, and
# the one shared folder, rescanned a second after a change.
configure_home() {
  local side="$1" peer="$2"
  python3 - "$work/$side/syncthing/config.xml" "${device_id[$side]}" "${device_id[$peer]}" \
    "${gui_port[$side]}" "${listen_port[$side]}" "${listen_port[$peer]}" "${api_key[$side]}" \
    "$work/$side/synced" "$peer" <<'EOF'
import sys
import xml.etree.ElementTree as ET
path, own, peer, gui_port, listen_port, peer_port, api_key, folder, peer_name = sys.argv[1:]
tree = ET.parse(path)
root = tree.getroot()
options = root.find("options")
for name, value in [("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                    ("relaysEnabled", "false"), ("natEnabled", "false"),
                    ("startBrowser", "false"), ("urAccepted", "-1"),
                    ("crashReportingEnabled", "false"), ("autoUpgradeIntervalH", "0"),
                    ("reconnectionIntervalS", "1"),
                    ("listenAddress", f"tcp://127.0.0.1:{listen_port}")]:
    element = options.find(name)
    if element is None:
        element = ET.SubElement(options, name)
    element.text = value
gui = root.find("gui")
gui.find("address").text = f"127.0.0.1:{gui_port}"
gui.find("apikey").text = api_key
device = ET.SubElement(root, "device", id=peer, name=peer_name, compression="metadata",
                       introducer="false")
ET.SubElement(device, "address").text = f"tcp://127.0.0.1:{peer_port}"
shared = ET.Element("folder", id="orvanta-progress", label="Progress", path=folder,
                    type="sendreceive", rescanIntervalS="5", fsWatcherEnabled="true",
                    fsWatcherDelayS="1")
for member in (own, peer):
    ET.SubElement(shared, "device", id=member)
root.insert(1, shared)
tree.write(path)
EOF
}

# True when the side's REST API answers and it is connected to its peer.
connected() {
  local side="$1"
  python3 - "${gui_port[$side]}" "${api_key[$side]}" "${device_id[$2]}" <<'EOF' 2>/dev/null
import json, sys, urllib.request
port, key, peer = sys.argv[1:]
request = urllib.request.Request(f"http://127.0.0.1:{port}/rest/system/connections",
                                 headers={"X-API-Key": key})
with urllib.request.urlopen(request, timeout=2) as answer:
    sys.exit(0 if json.load(answer)["connections"][peer]["connected"] else 1)
EOF
}

start_syncer() {
  local side="$1"
  STNOUPGRADE=1 syncthing serve --home="$work/$side/syncthing" --no-browser --no-restart \
    --no-upgrade >"$work/$side/syncthing.log" 2>&1 &
  syncer_pid["$side"]=$!
}

generate_home a 0
generate_home b 2
configure_home a b
configure_home b a
for side in a b; do start_syncer "$side"; done

cards=()
for n in $(seq 1 8); do cards+=("Q$n=A$n"); done
# Each copy of the program in a folder of its own, with its own settings and record.
for side in a b; do
  ln "$work/orvanta" "$work/$side/orvanta"
  printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n[FileHandler.Progress]\r\nRecord=1\r\nSyncFolder=%s\r\n\r\n' \
    "$work/$side/synced" >"$work/$side/Settings.ini"
  write_deck "$work/$side/Deck.txt" Deck "${cards[@]}"
done

# Starts the side's copy on its deck and finds its main window by its pid, as the other
# copy's window has the same title.
start_copy() {
  local side="$1"
  (cd "$work/$side" && exec ./orvanta "$work/$side/Deck.txt") &
  program_pid["$side"]=$!
  pid=$!
  window="$(wait_until xdotool search --all --onlyvisible --pid "$pid" --name '^Orvanta - Deck\.txt$' |
    head -n 1)" || fail "the deck did not open in copy $side"
  program_window["$side"]="$window"
}

use() {
  pid="${program_pid[$1]}"
  window="${program_window[$1]}"
}

# Drills the given number of cards in the side's copy, each answered and graded Good, then
# stops the exam.
drill() {
  local side="$1" count="$2"
  use "$side"
  press "$window" F2
  for _ in $(seq "$count"); do press "$window" alt+p alt+p; done
  press "$window" Escape
}

# Fails with what both Syncthing instances said last.
sync_failed() {
  tail -n 15 "$work/a/syncthing.log" "$work/b/syncthing.log" >&2 || true
  fail "$@"
}

record() { sqlite3 -readonly "$work/$1/Progress.db" "$2"; }
device_of() { record "$1" "SELECT device FROM sync_device"; }
# True when the log of the first side's copy has reached the second side's folder whole.
arrived() {
  local log
  log="$(device_of "$1").orvsync"
  [ -s "$work/$2/synced/$log" ] && cmp -s "$work/$1/synced/$log" "$work/$2/synced/$log"
}
state() {
  record "$1" "SELECT hex(key), reversed, due, stability, difficulty, reps, lapses FROM card
                ORDER BY key, reversed; SELECT count(*) FROM review"
}
in_step() { [ "$(state a)" = "$(state b)" ]; }

for side in a b; do start_copy "$side"; done
wait_seconds=30 wait_until connected a b || sync_failed "the two Syncthing instances did not connect"

drill a 3
wait_until arrived a b || sync_failed "the log of copy a did not reach copy b"
drill b 3
wait_until arrived b a || sync_failed "the log of copy b did not reach copy a"
drill a 2
wait_until arrived a b || sync_failed "the second log of copy a did not reach copy b"
wait_seconds=60 wait_until in_step || {
  diff <(state a) <(state b) >&2 || true
  fail "the two records are not in step"
}
[ "$(record a "SELECT count(*) FROM review")" -eq 8 ] || fail "the records do not hold the 8 reviews"
