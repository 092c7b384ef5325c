#!/bin/bash
# start_time.sh: how soon Kivo's panel is on screen, beside rofi in the same run. It times
#  - `kivo --toggle` to a running Kivo: when the command exits and when the panel maps;
#  - a first start, `kivo --show` with nothing running: when the panel maps and when it first
#    shows painted content (Kivo has run in the private HOME before, so the welcome overlay is
#    not due), and `rofi -show run` likewise.
# Each figure is the median of the runs, in milliseconds from the command's start.
#
#   KIVO_BUILD_DIR=build bench/start_time.sh [runs]
#
# KIVO_PROGRAM and MAP_WATCH name the programs when they are not in that build (e.g. an older
# build of Kivo to compare with).
# Needs $DISPLAY with a window manager (e.g. Xvfb and openbox), rofi, xdotool and the map_watch
# bench program. Kivo runs with private HOME and XDG folders, and on a private session bus when
# the caller has none.
set -euo pipefail
# A desktop session has a session bus. Without one, Qt's D-Bus and accessibility clients spend
# Kivo's launch looking for one, which no desktop user meets: the runs get a private bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" "$@"
fi
runs=${1:-7}
build=${KIVO_BUILD_DIR:-build}
kivo=$(realpath "${KIVO_PROGRAM:-$build/Kivo/kivo}")
watch=$(realpath "${MAP_WATCH:-$build/bench/map_watch}")
[ -n "${DISPLAY:-}" ] || { echo "start_time.sh: needs \$DISPLAY" >&2; exit 2; }
for tool in rofi xdotool; do command -v $tool >/dev/null || { echo "start_time.sh: needs $tool" >&2; exit 2; }; done

home=$(mktemp -d)
mkdir -m 700 "$home/run"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
       XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run
app=
stop() {
    [ -n "$app" ] || return 0
    kill "$app" 2>/dev/null || true
    while kill -0 "$app" 2>/dev/null; do sleep 0.05; done
    app=
}
trap 'stop; rm -rf "$home"' EXIT

field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else printf "%.1f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The first start ever plays the welcome overlay; it is over before the timed runs.
"$kivo" >>"$home/kivo.log" 2>&1 &
app=$!
sleep 5
stop

: >"$home/first"
: >"$home/rofi"
: >"$home/first-paint"
: >"$home/rofi-paint"
: >"$home/first-cpu"
: >"$home/rofi-cpu"
for _ in $(seq "$runs"); do
    line=$("$watch" -- "$kivo" --show 2>>"$home/kivo.log")
    app=$(echo "$line" | field pid)
    echo "$line" | field map_ms >>"$home/first"
    echo "$line" | field paint_ms >>"$home/first-paint"
    echo "$line" | field paint_cpu_ms >>"$home/first-cpu"
    sleep 1
    stop
    line=$("$watch" -- rofi -show run 2>/dev/null)
    echo "$line" | field map_ms >>"$home/rofi"
    echo "$line" | field paint_ms >>"$home/rofi-paint"
    echo "$line" | field paint_cpu_ms >>"$home/rofi-cpu"
    sleep 0.3
    kill "$(echo "$line" | field pid)" 2>/dev/null || true
    sleep 0.3
done

"$kivo" >>"$home/kivo.log" 2>&1 &
app=$!
sleep 3
: >"$home/exit"
: >"$home/map"
for _ in $(seq "$runs"); do
    line=$("$watch" --pid "$app" -- "$kivo" --toggle 2>>"$home/kivo.log")
    echo "$line" | field exit_ms >>"$home/exit"
    echo "$line" | field map_ms >>"$home/map"
    sleep 0.5
    "$kivo" --toggle 2>>"$home/kivo.log"
    sleep 0.5
done

first=$(median <"$home/first")
rofi=$(median <"$home/rofi")
echo "first start to mapped panel: $first ms (runs: $(tr '\n' ' ' <"$home/first"))"
echo "rofi -show run to mapped window: $rofi ms (runs: $(tr '\n' ' ' <"$home/rofi"))"
awk -v a="$first" -v b="$rofi" 'BEGIN { if (b > 0) printf "ratio: %.2f x rofi\n", a / b }'
firstPaint=$(median <"$home/first-paint")
rofiPaint=$(median <"$home/rofi-paint")
echo "first start to painted panel: $firstPaint ms (runs: $(tr '\n' ' ' <"$home/first-paint"))"
echo "rofi -show run to painted window: $rofiPaint ms (runs: $(tr '\n' ' ' <"$home/rofi-paint"))"
awk -v a="$firstPaint" -v b="$rofiPaint" 'BEGIN { if (b > 0) printf "painted ratio: %.2f x rofi\n", a / b }'
# CPU time moves far less than wall time with the machine's load (10 ms ticks).
echo "CPU time to the painted panel: $(median <"$home/first-cpu") ms; rofi's: $(median <"$home/rofi-cpu") ms"
echo "kivo --toggle exits after: $(median <"$home/exit") ms (runs: $(tr '\n' ' ' <"$home/exit"))"
echo "kivo --toggle to mapped panel: $(median <"$home/map") ms (runs: $(tr '\n' ' ' <"$home/map"))"
echo "load average: $(cat /proc/loadavg)"
