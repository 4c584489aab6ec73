#!/usr/bin/env bash
# The replay verifier's cost: how many replays one core verifies per second, each replay a
# battle-sim process as the server runs it (start, load, the whole battle, the answer), for
# a campaign level (1-1 won by the scripted player) and a 10-minute ranked battle. Median of
# 3 rounds with their spread.
#   scripts/verifier-cost.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=${1:-build/release}
sim="$build/tools/battle-sim/battle-sim"
check="$build/tools/campaign-check/campaign-check"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$check" --dump "$work" --seeds 0 > /dev/null
"$check" --level-file "$work/1-1.json" --level 1-1 --seed 3 --scripts "$work" \
  --recorded 1280x720 > /dev/null
"$check" --level-file "$work/Rank.json" --level Rank --seed 3 --scripts "$work" \
  --recorded 1280x720 --seconds 620 > /dev/null

# rate NAME COUNT ARGS...: replays a second of COUNT runs in a row, three rounds.
rate() {
  local name=$1 count=$2
  shift 2
  local rates=()
  for round in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    for ((i = 0; i < count; i++)); do "$sim" "$@" > /dev/null; done
    end=$(date +%s.%N)
    rates+=("$(echo "$count / ($end - $start)" | bc -l)")
  done
  local sorted
  sorted=$(printf '%s\n' "${rates[@]}" | sort -g)
  local lo mid hi
  lo=$(echo "$sorted" | sed -n 1p)
  mid=$(echo "$sorted" | sed -n 2p)
  hi=$(echo "$sorted" | sed -n 3p)
  printf '%-34s %8.2f replays/s per core (rounds %.2f .. %.2f)\n' "$name" "$mid" "$lo" "$hi"
}

result=$("$sim" --level "$work/1-1.json" --id 1-1 --seed 3 --script "$work/1-1-seed3.json")
echo "1-1 replay: ${result:0:80}"
result=$("$sim" --level "$work/Rank.json" --id Rank --seed 3 --script "$work/Rank-seed3.json" --seconds 600)
echo "ranked replay: ${result:0:80}"
rate "campaign 1-1 (about 47 s of battle)" 20 --level "$work/1-1.json" --id 1-1 --seed 3 \
  --script "$work/1-1-seed3.json"
rate "ranked, 600 s of battle" 3 --level "$work/Rank.json" --id Rank --seed 3 \
  --script "$work/Rank-seed3.json" --seconds 600
rate "process start only (empty level run)" 20 --level "$work/1-1.json" --id 1-1 --seed 3 \
  --frames 1
