#!/usr/bin/env bash
# Runs match_titles --filter against fzf --filter on the same lines and prints, per query, the
# median wall time, CPU time (user + system) and peak memory (maximum resident set) of each, then
# the three ratios of ours to fzf's: wall and CPU summed over the queries, memory of the query
# where ours comes closest to fzf's (the largest ratio). Each timed run is a whole process:
# reading the file, preparing every line, scoring, sorting and writing the matches; making the
# file is not timed. The two programs take turns run by run, so both see the same load.
#   KIVO_BUILD_DIR  build folder configured with the bench preset (default: build)
#   RUNS            timed runs per program and query, after one warm-up run (default: 7)
#   TITLES          a file of lines to filter instead of 1,000,000 generated titles
#   usage: bench/match_vs_fzf.sh [QUERY ...]   (default queries: sav sse exportpdf wifi)
set -euo pipefail

build_dir="${KIVO_BUILD_DIR:-build}"
program="$build_dir/bench/match_titles"
runs="${RUNS:-7}"
count=1000000

if [ ! -x "$program" ]; then
  echo "match_vs_fzf: $program is missing; build the benchmarks first:" >&2
  echo "  cmake --preset bench && cmake --build build-bench && KIVO_BUILD_DIR=build-bench $0" >&2
  exit 1
fi
for tool in fzf /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    echo "match_vs_fzf: $tool is not installed (scripts/setup installs it, or: apt-get install -y fzf time)" >&2
    exit 1
  fi
done

queries=("$@")
[ ${#queries[@]} -gt 0 ] || queries=(sav sse exportpdf wifi)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -n "${TITLES:-}" ]; then
  titles="$TITLES"
else
  titles="$work/titles"
  "$program" --generate "$count" >"$titles"
fi

# One run of the command: prints "wall_us cpu_us peak_kb", output discarded.
measure() {
  local start end
  start=$(date +%s%N)
  # fzf exits with 1 when nothing matches; anything above that is a failure.
  /usr/bin/time -o "$work/time" -f '%U %S %M' "$@" >/dev/null || [ $? -eq 1 ]
  end=$(date +%s%N)
  # time puts a line about a non-zero status before its figures.
  tail -n 1 "$work/time" | awk -v wall=$(((end - start) / 1000)) '{ printf "%d %d %d\n", wall, ($1 + $2) * 1e6, $3 }'
}

median() { sort -n | sed -n "$(((runs + 1) / 2))p"; }

echo "lines $(wc -l <"$titles"), runs $runs, cores $(nproc), fzf $(fzf --version | cut -d' ' -f1), load $(cut -d' ' -f1-3 /proc/loadavg)"
wall_ours=0 wall_fzf=0 cpu_ours=0 cpu_fzf=0 memory_ratio=0
for query in "${queries[@]}"; do
  ours=(measure "$program" --filter "$query" "$titles")
  theirs=(measure sh -c 'exec fzf --filter "$1" <"$2"' sh "$query" "$titles")
  "${ours[@]}" >/dev/null # warm-up, not counted
  "${theirs[@]}" >/dev/null
  : >"$work/ours"
  : >"$work/theirs"
  for ((r = 0; r < runs; r++)); do
    "${ours[@]}" >>"$work/ours"
    "${theirs[@]}" >>"$work/theirs"
  done
  a_wall=$(cut -d' ' -f1 "$work/ours" | median) b_wall=$(cut -d' ' -f1 "$work/theirs" | median)
  a_cpu=$(cut -d' ' -f2 "$work/ours" | median) b_cpu=$(cut -d' ' -f2 "$work/theirs" | median)
  a_mem=$(cut -d' ' -f3 "$work/ours" | median) b_mem=$(cut -d' ' -f3 "$work/theirs" | median)
  matches_ours=$("$program" --filter "$query" "$titles" | wc -l)
  matches_fzf=$({ fzf --filter "$query" <"$titles" || [ $? -eq 1 ]; } | wc -l)
  awk -v q="$query" -v aw="$a_wall" -v ac="$a_cpu" -v am="$a_mem" -v n="$matches_ours" \
    -v bw="$b_wall" -v bc="$b_cpu" -v bm="$b_mem" -v k="$matches_fzf" \
    'BEGIN { printf "%-12s ours %7.1f ms wall %7.1f ms cpu %6.1f MB (%d matches)   fzf %7.1f ms wall %7.1f ms cpu %6.1f MB (%d matches)\n",
             q, aw / 1000, ac / 1000, am / 1024, n, bw / 1000, bc / 1000, bm / 1024, k }'
  wall_ours=$((wall_ours + a_wall)) wall_fzf=$((wall_fzf + b_wall))
  cpu_ours=$((cpu_ours + a_cpu)) cpu_fzf=$((cpu_fzf + b_cpu))
  memory_ratio=$(awk -v r="$memory_ratio" -v a="$a_mem" -v b="$b_mem" 'BEGIN { x = a / b; print (x > r ? x : r) }')
done
awk -v aw="$wall_ours" -v bw="$wall_fzf" -v ac="$cpu_ours" -v bc="$cpu_fzf" -v m="$memory_ratio" \
  'BEGIN { printf "ratio wall %.2f cpu %.2f memory %.2f\n", aw / bw, ac / bc, m }'
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
