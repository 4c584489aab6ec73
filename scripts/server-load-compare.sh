#!/usr/bin/env bash
# The backend under load, three runs of each load tool given, taken in turn (A B A B A B) so
# the machine's other work falls on both alike; prints each row's median with its spread
# (lowest to highest), its median share of nginx's rate in the same runs and, from load tools
# that print it, the CPU time per operation (steadier than the rates on a busy machine).
#   scripts/server-load-compare.sh [SECONDS] LOAD_TOOL [LOAD_TOOL...]
#   e.g. scripts/server-load-compare.sh 5 /tmp/before/server-load build/release/bench/server/server-load
# PostgreSQL rows run when GG_TEST_PG_URL is set (eval "$(bash scripts/postgres | grep '^export')").
set -euo pipefail
seconds=5
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
[ $# -ge 1 ] || { sed -n 2,7p "$0"; exit 2; }
engines=sqlite
[ -n "${GG_TEST_PG_URL:-}" ] && engines=sqlite,postgresql
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in 1 2 3; do
  for i in $(seq 1 $#); do
    tool=${!i}
    "$tool" --seconds "$seconds" --engines "$engines" > "$work/$i-$round.txt" 2> "$work/$i-$round.err"
  done
done
python3 - "$work" "$@" <<'EOF'
import re, statistics, sys
work, tools = sys.argv[1], sys.argv[2:]
row = re.compile(r'\|\s*(.*?)\s*\|\s*(\d+)\s+\w+\s*\|\s*([\d.]+)x\s*\|\s*([\d.]+)\s*\|\s*([\d.]+)\s*\|\s*(\d+)\s*\|\s*(\d+)(?:\s*\|\s*([\d.]+))?')
names, table = [], {}
for i in range(len(tools)):
    for r in (1, 2, 3):
        for line in open(f"{work}/{i + 1}-{r}.txt"):
            m = row.match(line)
            if not m:
                continue
            if m.group(1) not in names:
                names.append(m.group(1))
            table.setdefault((m.group(1), i), []).append(
                (int(m.group(2)), float(m.group(3)), float(m.group(5)), int(m.group(7)),
                 float(m.group(8)) if m.group(8) else None))
for i, tool in enumerate(tools):
    print(f"[{chr(65 + i)}] {tool}")
print(f"{'row':48} tool {'per second: median (low-high)':>30} {'/nginx':>7} {'p99 ms: median (low-high)':>28} failed {'cpu us/op: median (low-high)':>28}")
for name in names:
    for i in range(len(tools)):
        runs = table.get((name, i), [])
        if not runs:
            continue
        rate = [x[0] for x in runs]
        p99 = [x[2] for x in runs]
        spread = f"{statistics.median(rate):.0f} ({min(rate)}-{max(rate)})"
        p99s = f"{statistics.median(p99):.2f} ({min(p99):.2f}-{max(p99):.2f})"
        cpu = [x[4] for x in runs if x[4] is not None]
        cpus = f"{statistics.median(cpu):.1f} ({min(cpu):.1f}-{max(cpu):.1f})" if cpu else "-"
        print(f"{name[:48]:48} [{chr(65 + i)}]  {spread:>30} {statistics.median(x[1] for x in runs):7.3f} {p99s:>28} {sum(x[3] for x in runs):6} {cpus:>28}")
EOF
