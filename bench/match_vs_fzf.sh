#!/usr/bin/env bash
# Times match_titles --filter against fzf --filter on the same 1,000,000 generated titles and
# prints the ratio of our time to fzf's (median of several runs per query, summed over queries).
# Each timed run is a whole process: reading the file, preparing every title, scoring, sorting
# and writing the matches; generating the file is not timed.
#   KIVO_BUILD_DIR  build folder configured with the bench preset (default: build)
#   RUNS            runs per program and query (default: 5)
#   usage: bench/match_vs_fzf.sh [QUERY ...]   (default queries: sav sse exportpdf wifi)
set -euo pipefail

build_dir="${KIVO_BUILD_DIR:-build}"
program="$build_dir/bench/match_titles"
runs="${RUNS:-5}"
count=1000000

if [ ! -x "$program" ]; then
  echo "match_vs_fzf: $program is missing; build the benchmarks first:" >&2
  echo "  cmake --preset bench && cmake --build build-bench && KIVO_BUILD_DIR=build-bench $0" >&2
  exit 1
fi
if ! command -v fzf >/dev/null; then
  echo "match_vs_fzf: fzf is not installed (scripts/setup installs it, or: apt-get install -y fzf)" >&2
  exit 1
fi

queries=("$@")
[ ${#queries[@]} -gt 0 ] || queries=(sav sse exportpdf wifi)

titles="$(mktemp)"
trap 'rm -f "$titles"' EXIT
"$program" --generate "$count" >"$titles"

# Median wall time in microseconds of `runs` runs of the given command, output discarded.
median_us() {
  local times=() start end
  "$@" >/dev/null # warm-up, not counted
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

total_ours=0
total_fzf=0
echo "titles $count, runs $runs, cores $(nproc), fzf $(fzf --version | cut -d' ' -f1)"
for query in "${queries[@]}"; do
  ours=$(median_us "$program" --filter "$query" "$titles")
  theirs=$(median_us sh -c 'exec fzf --filter "$1" <"$2"' sh "$query" "$titles")
  matches_ours=$("$program" --filter "$query" "$titles" | wc -l)
  matches_fzf=$(fzf --filter "$query" <"$titles" | wc -l)
  awk -v q="$query" -v a="$ours" -v n="$matches_ours" -v b="$theirs" -v k="$matches_fzf" \
    'BEGIN { printf "%-12s ours %7.1f ms (%d matches)   fzf %7.1f ms (%d matches)\n", q, a / 1000, n, b / 1000, k }'
  total_ours=$((total_ours + ours))
  total_fzf=$((total_fzf + theirs))
done
awk -v a="$total_ours" -v b="$total_fzf" 'BEGIN { printf "ratio %.2f\n", a / b }'
