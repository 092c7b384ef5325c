#!/bin/bash
# app_memory.sh: where the real kivo program's resident memory goes. Starts it with private HOME
# and XDG folders (and, given a count, a generated clipboard history of that many entries), waits,
# and prints the resident set from /proc/PID/smaps_rollup and from smaps grouped by mapping: the
# heap, other anonymous memory (thread arenas, the script engine, buffers), LLVM (Mesa's software
# rasteriser compiles shaders with it), the rest of Mesa, Qt, ICU, other libraries, fonts, shared
# memory and the program itself. The clipboard reader, a child process, is printed on its own line.
#
#   KIVO_BUILD_DIR=build-bench bench/app_memory.sh [history-entries] [seconds]
#
# KIVO_ARGS are given to kivo (`--show` measures a start that shows the panel). With USUAL=1 Kivo
# runs once for 5 s before, so that the measured start is a usual one: the welcome overlay, which
# only a first start ever plays, is over by then.
#
# Needs $DISPLAY with a window manager (e.g. Xvfb and openbox); the history needs write_history,
# built with the benchmarks (WRITE_HISTORY=path when the app comes from another build).
set -euo pipefail
entries=${1:-0}
wait=${2:-3}
. "$(dirname "$0")/private_kivo.sh"
private_home app_memory.sh
build=${KIVO_BUILD_DIR:-build}

if [ "$entries" -gt 0 ]; then
    "${WRITE_HISTORY:-$build/bench/write_history}" "$entries" "$XDG_DATA_HOME" >/dev/null
fi
if [ "${USUAL:-0}" = 1 ]; then
    start_kivo
    sleep 5
    kill "$app"
    wait "$app" 2>/dev/null || true
fi
# Split on purpose: KIVO_ARGS is a list of arguments.
# shellcheck disable=SC2086
start_kivo ${KIVO_ARGS:-}
sleep "$wait"

start=$([ "${USUAL:-0}" = 1 ] && echo "a usual start" || echo "a first start ever (welcome overlay)")
echo "kivo ${KIVO_ARGS:-}, $start, $entries history entries, ${wait} s after start; load $(cut -d' ' -f1-3 /proc/loadavg)"
awk '/^(Rss|Pss|Anonymous|Private_Dirty|Shared_Clean):/ { printf "  %-14s %7.1f MB\n", $1, $2 / 1024 }' \
    "/proc/$app/smaps_rollup"
awk -v program="$kivo" '
    /^[0-9a-f]+-[0-9a-f]+ / { path = $6; for (i = 7; i <= NF; ++i) path = path " " $i; next }
    /^Rss:/ {
        if (path == "[heap]") group = "heap";
        else if (path == "") group = "anonymous";
        else if (path ~ /^\[stack/) group = "stacks";
        else if (path ~ /^\[/) group = "kernel";
        else if (path ~ /libLLVM/) group = "LLVM";
        else if (path ~ /\/dri\/|libgallium|libGL|libEGL|libglapi|libgbm|libdrm|swrast/) group = "Mesa";
        else if (path ~ /libQt6|\/qt6\//) group = "Qt";
        else if (path ~ /libicu/) group = "ICU";
        else if (path ~ /\.(ttf|otf|pcf|pfb)(\.gz)?$|fonts/) group = "fonts";
        else if (path ~ /memfd:|\/dev\/shm|SYSV/) group = "shared memory";
        else if (path == program) group = "program";
        else if (path ~ /\.so/) group = "other libraries";
        else group = "other files";
        rss[group] += $2
    }
    END { for (g in rss) printf "  %7.1f MB  %s\n", rss[g] / 1024, g }
' "/proc/$app/smaps" | sort -rn
reader=$(pgrep -P "$app" -f kivo-clipboard-reader | head -1 || true)
[ -n "$reader" ] && awk '/^Rss:/ { printf "  reader Rss      %7.1f MB\n", $2 / 1024 }' "/proc/$reader/smaps_rollup"
true
