#!/usr/bin/env bash
# Writes everything the battle decides into one folder, so that two builds can be
# compared byte for byte (diff -r): battle-sim outcomes with their full event logs
# (the sample level, seeds 1..3, idle and with each gesture script of tests/, and
# the ranked and campaign test levels), and the campaign check's 32-seed table with
# the gestures its scripted player played and its trace.
#   bench/game/battle/identity.sh BUILD_DIR OUT_DIR
#   diff -r OUT_BEFORE OUT_AFTER     (no output: the same battles)
# BUILD_DIR is a native build with battle-sim and campaign-check (e.g. build/release).
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:?build folder}
out=${2:?output folder}
sim=$build/tools/battle-sim/battle-sim
check=$build/tools/campaign-check/campaign-check
mkdir -p "$out"

scripts=()
while IFS= read -r f; do scripts+=("$f"); done < <(grep -l '"do"' tests/e2e/*.json tests/game/battle/data/*.json 2>/dev/null || true)

levels=(content/levels/sample-level.json tests/game/battle/data/rank.json tests/game/battle/data/campaign.json
        tests/game/battle/data/served-5-4.json)
for level in "${levels[@]}"; do
  name=$(basename "$level" .json)
  for seed in 1 2 3; do
    "$sim" --level "$level" --seed "$seed" --log >"$out/$name-seed$seed.json"
    for s in "${scripts[@]}"; do
      "$sim" --level "$level" --seed "$seed" --script "$s" --log \
        >"$out/$name-seed$seed-$(basename "$s" .json).json"
    done
  done
done
# A ranked round (the round number switches the battle to its ranked rules).
for seed in 1 2 3; do
  "$sim" --level tests/game/battle/data/rank.json --round 3 --seed "$seed" --seconds 600 --log \
    >"$out/ranked-round3-seed$seed.json"
done

# The benchmarks' ten-minute ranked battle (strong pieces), when the build has it.
if [ -x "$build/bench/battle-speed" ]; then
  "$build/bench/battle-speed" --runs 1 | grep '^outcome' >"$out/ranked-ten-minutes.txt"
fi

mkdir -p "$out/campaign-scripts"
"$check" --seeds 32 --scripts "$out/campaign-scripts" --trace >"$out/campaign-table.txt" \
  2>"$out/campaign-trace.txt"
echo "identity: $(find "$out" -type f | wc -l) files in $out"
