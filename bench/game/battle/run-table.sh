#!/usr/bin/env bash
# Prints the battle's speed table in one go: the cost of one frame with 0/10/100/1000
# live enemies, the ten-minute ranked battle against real time, the same battle in the
# browser build (under Node) against the native one, and the download's gzip sizes.
# Every figure is the median of three runs with their spread (lowest..highest).
#   bench/game/battle/run-table.sh [RELEASE_DIR] [WASM_DIR]
# RELEASE_DIR (default build/release) holds battle_bench and battle-speed; WASM_DIR
# (default build/wasm) holds bench/battle-speed.js and platform/web/site.
set -euo pipefail
cd "$(dirname "$0")/../../.."
rel=${1:-build/release}
wasm=${2:-build/wasm}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$rel/bench/game/battle/battle_bench" --benchmark_filter='FrameWithEnemies|RankedTenMinutes' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=false \
  --benchmark_format=json >"$tmp/bench.json" 2>/dev/null

# The browser ratio: native and browser runs taken in turns, so that both meet the
# same load on the machine. Each process plays the battle twice and the second one
# counts (Node compiles the program's hot code fully during the first).
for k in 1 2 3; do
  "$rel/bench/battle-speed" --runs 2 >"$tmp/native$k.txt"
  node --no-experimental-fetch "$wasm/bench/battle-speed.js" --runs 2 >"$tmp/wasm$k.txt"
done

site="$wasm/platform/web/site"
python3 - "$tmp" "$site" <<'PY'
import gzip, json, os, re, statistics, sys
tmp, site = sys.argv[1], sys.argv[2]

def fmt(values, digits=1):
    m = statistics.median(values)
    return f"{m:.{digits}f} ({min(values):.{digits}f}..{max(values):.{digits}f})"

bench = json.load(open(os.path.join(tmp, "bench.json")))
frames, ranked = {}, []
for b in bench["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["run_name"] if "run_name" in b else b["name"]
    if name.startswith("BM_FrameWithEnemies/"):
        n = int(name.split("/")[1])
        unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        frames.setdefault(n, []).append(b["real_time"] * unit)
    elif name.startswith("BM_RankedTenMinutes"):
        ranked.append(b["x_realtime"])

def speeds(prefix):
    out, outcome = [], None
    for k in (1, 2, 3):
        text = open(os.path.join(tmp, f"{prefix}{k}.txt")).read()
        out.append(float(re.findall(r"x_realtime (\S+)", text)[-1]))
        outcome = re.search(r"outcome: (.*)", text).group(1)
    return out, outcome

native, native_outcome = speeds("native")
browser, browser_outcome = speeds("wasm")
ratios = [n / w for n, w in zip(native, browser)]

def gz(name):
    data = open(os.path.join(site, name), "rb").read()
    return len(data), len(gzip.compress(data, 9))

wasm_raw, wasm_gz = gz("gemguard_web.wasm")
js_raw, js_gz = gz("gemguard_web.js")

print("| | median (lowest..highest) of 3 |")
print("|---|---|")
for n in sorted(frames):
    print(f"| frame with {n} live enemies | {fmt(frames[n], 2)} µs |")
print(f"| 10-minute ranked battle, one core | {fmt(ranked, 0)} × real time |")
print(f"| same battle, native (battle-speed) | {fmt(native, 0)} × real time |")
print(f"| same battle, browser build under Node | {fmt(browser, 0)} × real time |")
print(f"| browser build ÷ native (time, runs in turns) | {fmt(ratios, 2)} |")
print(f"| WebAssembly + script, gzip -9 | {(wasm_gz + js_gz) / 1024:.0f} KB "
      f"(wasm {wasm_gz / 1024:.0f} KB of {wasm_raw / 1024:.0f} KB, script {js_gz / 1024:.0f} KB of {js_raw / 1024:.0f} KB) |")
same = "the same" if native_outcome == browser_outcome else "DIFFERENT"
print()
print(f"native and browser outcomes of the ranked battle: {same}")
print(f"  native:  {native_outcome}")
if native_outcome != browser_outcome:
    print(f"  browser: {browser_outcome}")
PY
