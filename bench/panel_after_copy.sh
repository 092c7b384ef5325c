#!/bin/bash
# panel_after_copy.sh: how long the panel takes to open, with every core busy, after a copy of many
# files (a file manager's copy: a uri-list of about 2.6 MB for 30,000 files). Between openings the
# panel stays hidden for 1.0 to 3.0 s, so that openings fall before, during and after the memory
# release that follows a hiding by a second. It prints each opening's time from `kivo --toggle` to
# the mapped panel (map_watch), their median, 99th percentile (nearest rank) and maximum.
#
#   KIVO_BUILD_DIR=build bench/panel_after_copy.sh [openings [files [busy-loops]]]
#
# Defaults: 40 openings, 30,000 files, one busy loop per core (`nproc`), each a shell spinning at
# normal priority. KIVO_PROGRAM, MAP_WATCH and COPY_FILES name the programs when they are not in
# that build. Needs $DISPLAY with a window manager (e.g. Xvfb and openbox). Kivo runs with private
# HOME and XDG folders, on a private session bus when the caller has none. Needs xdotool.
set -euo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" "$@"
fi
openings=${1:-40}
files=${2:-30000}
loops=${3:-$(nproc)}
build=${KIVO_BUILD_DIR:-build}
watch=$(realpath "${MAP_WATCH:-$build/bench/map_watch}")
copy=$(realpath "${COPY_FILES:-$build/bench/copy_files}")
. "$(dirname "$0")/private_kivo.sh"
private_home panel_after_copy.sh
kivo=$(realpath "${KIVO_PROGRAM:-$kivo}")
app= copier= busy=()
stop() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    busy=()
    [ -z "$copier" ] || kill "$copier" 2>/dev/null || true
    [ -n "$app" ] || return 0
    kill "$app" 2>/dev/null || true
    while kill -0 "$app" 2>/dev/null; do sleep 0.05; done
    app=
}
trap 'stop; rm -rf "$home"' EXIT
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }

# Files with names as long as a photo library's, so the list weighs what a real one does.
mkdir "$home/files"
(cd "$home/files" && seq -f "photo-session-holiday-%05g-final.jpeg" 0 $((files - 1)) | tee "$home/names" | xargs touch)
sed "s|^|$home/files/|" "$home/names" >"$home/list"

"$kivo" >>"$home/kivo.log" 2>&1 &
app=$!
sleep 4
# The first launch shows the panel: it is hidden before the copy, so that what the panel builds
# once is built and every measured toggle is an opening.
panel_shown() { [ -n "$(xdotool search --onlyvisible --pid "$app" --name '^Kivo$' 2>/dev/null)" ]; }
panel_shown || { "$kivo" --toggle; sleep 1; }
"$kivo" --toggle; sleep 2
panel_shown && { echo "panel_after_copy.sh: the panel does not hide" >&2; exit 1; }
"$copy" "$home/list" >"$home/copy.log" 2>&1 &
copier=$!
sleep 5
cat "$home/copy.log"
for _ in $(seq "$loops"); do
    sh -c 'while :; do :; done' &
    busy+=($!)
done
sleep 1

delays=(1.0 1.1 1.25 1.5 2.0 3.0)
: >"$home/map"
for i in $(seq "$openings"); do
    line=$("$watch" --pid "$app" --timeout 60000 -- "$kivo" --toggle 2>>"$home/kivo.log")
    echo "$line" | field map_ms >>"$home/map"
    sleep 0.5
    # An opening that never mapped within the timeout leaves the panel hidden: the next toggle opens.
    panel_shown && "$kivo" --toggle 2>>"$home/kivo.log"
    sleep "${delays[$(((i - 1) % ${#delays[@]}))]}"
done
load=$(cat /proc/loadavg)
stop

echo "openings (ms): $(tr '\n' ' ' <"$home/map")"
sort -g "$home/map" | awk '{ v[NR] = $1 } END {
    p99 = int(NR * 0.99 + 0.999999); if (p99 < 1) p99 = 1
    printf "panel opening after the copy, %d openings: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", NR, v[int((NR + 1) / 2)], v[p99], v[NR] }'
echo "busy loops: $loops; load average: $load"
