#!/bin/bash
# app_soak.sh: the real kivo program through a long session, driven as a user drives it, with
# XTest key presses (xdotool) on a running display. It switches scopes with Tab, types queries,
# opens the clipboard history, shows and hides the panel, and prints the resident memory of the
# app after the first 50 switches, after all of them and after the show/hide cycles (shown, then
# hidden), and the clipboard reader's; then it leaves the hidden app alone and prints the CPU time
# it and its clipboard reader used.
#
#   KIVO_BUILD_DIR=build bench/app_soak.sh [switches] [cycles] [idle-seconds]
#
# Needs $DISPLAY with a window manager (e.g. Xvfb and openbox) and xdotool. Kivo runs with
# private HOME and XDG folders, so it never meets the user's own settings or history.
set -euo pipefail
switches=${1:-500}
cycles=${2:-200}
idle=${3:-60}
. "$(dirname "$0")/private_kivo.sh"
private_home app_soak.sh
command -v xdotool >/dev/null || { echo "app_soak.sh: needs xdotool" >&2; exit 2; }

start_kivo
sleep 3

rss() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/${1:-$app}/status"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
reader() { pgrep -P "$app" -f kivo-clipboard-reader | head -1; }
tab() { for _ in $(seq "$1"); do xdotool key Tab; sleep 0.05; done; }

# The first launch shows the panel; the switches need it shown.
shown() { [ -n "$(xdotool search --onlyvisible --pid "$app" --name '^Kivo$' 2>/dev/null)" ]; }
shown || { "$kivo" --toggle; sleep 1; }
shown || { echo "app_soak.sh: the panel did not show" >&2; exit 1; }
tab 50
sleep 1
first=$(rss)
echo "rss after 50 switches: $first MB"
r=$(reader || true)
[ -n "$r" ] && echo "reader rss: $(rss "$r") MB"
rest=$((switches - 50))
while [ "$rest" -gt 0 ]; do
    n=$((rest < 50 ? rest : 50))
    tab "$n"
    xdotool type --delay 20 "open settings"
    xdotool key ctrl+a BackSpace
    rest=$((rest - n))
done
sleep 1
echo "rss after $switches switches: $(rss) MB"
for i in $(seq "$cycles"); do
    # The first Escape clears the typed letters, the second hides the panel.
    xdotool key Escape Escape
    sleep 0.1
    if [ $((i % 10)) -eq 0 ]; then "$kivo" --clipboard; else "$kivo" --toggle; fi
    sleep 0.2
    xdotool type --delay 10 "ab"
done
sleep 1
# Shown, as a user leaves it; Kivo gives freed memory back once it is in the background.
echo "rss after $cycles show/hide cycles, panel shown: $(rss) MB"
xdotool key Escape Escape
sleep 2
last=$(rss)
echo "rss after $cycles show/hide cycles: $last MB (growth since the first 50 switches: $(awk -v a="$last" -v b="$first" 'BEGIN { printf "%.1f", a - b }') MB)"

# Idle: the panel hidden, nothing moving.
sleep 5
r=$(reader || true)
[ -n "$r" ] && echo "reader rss: $(rss "$r") MB"
a0=$(ticks "$app"); r0=$([ -n "$r" ] && ticks "$r" || echo 0)
sleep "$idle"
a1=$(ticks "$app"); r1=$([ -n "$r" ] && ticks "$r" || echo 0)
hz=$(getconf CLK_TCK)
echo "idle, hidden, ${idle} s: app $((a1 - a0)) ticks, reader $((r1 - r0)) ticks (1 tick = 1/$hz s):" \
     "$(awk -v t=$((a1 - a0 + r1 - r0)) -v hz="$hz" -v s="$idle" 'BEGIN { printf "%.3f", 100 * t / (hz * s) }') % of a core"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
