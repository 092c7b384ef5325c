#!/bin/bash
# app_idle.sh: what the real kivo program and its clipboard reader cost at rest. Starts Kivo with
# private HOME and XDG folders, shows and hides the panel and the clipboard history once, then
# prints per thread the wakeups (context switches) and CPU ticks over a spell with the panel
# hidden, and again with it shown and nothing moving (after the caret has come to rest).
#
#   KIVO_BUILD_DIR=build bench/app_idle.sh [seconds]
#
# Needs $DISPLAY with a window manager (e.g. Xvfb and openbox) and xdotool.
set -euo pipefail
seconds=${1:-20}
. "$(dirname "$0")/private_kivo.sh"
private_home app_idle.sh
command -v xdotool >/dev/null || { echo "app_idle.sh: needs xdotool" >&2; exit 2; }

start_kivo
sleep 6
"$kivo" --toggle; sleep 2; xdotool key Escape; sleep 2
"$kivo" --clipboard; sleep 2; xdotool key Escape; sleep 5
reader=$(pgrep -P "$app" -f kivo-clipboard-reader | head -1 || true)

# One line per thread: process:thread, name, context switches, ticks.
snapshot() {
    for pid in $app $reader; do
        for task in /proc/"$pid"/task/*; do
            echo "$pid:${task##*/} $(tr ' ' _ <"$task/comm") $(awk '/ctxt/ { s += $2 } END { print s }' "$task/status")" \
                 "$(awk '{ print $14 + $15 }' "$task/stat")"
        done
    done | sort
}
measure() {
    snapshot >"$home/before"
    sleep "$seconds"
    snapshot >"$home/after"
    join <(cut -d' ' -f1-4 "$home/before") <(cut -d' ' -f1,3,4 "$home/after") |
        awk -v s="$seconds" -v hz="$(getconf CLK_TCK)" '{
            w = ($5 - $3) / s; t = $6 - $4; wakeups += w; ticks += t
            if (w > 0.05 || t > 0) printf "  %-14s %-16s %6.1f wakeups/s %4d ticks\n", $1, $2, w, t
        } END { printf "  all: %.1f wakeups/s (%.0f a minute), %d ticks = %.3f %% of a core\n", wakeups, 60 * wakeups, ticks, 100 * ticks / (hz * s) }'
}
echo "hidden, ${seconds} s:"
measure
"$kivo" --toggle
sleep 12  # the caret comes to rest 10 s after the last key
echo "shown, nothing moving, ${seconds} s:"
measure
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
