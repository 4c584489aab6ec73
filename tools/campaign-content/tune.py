#!/usr/bin/env python3
"""Searches each campaign level's enemy factors (LEVEL_HP, LEVEL_ATTACK of generate.py).

For every level it tries a grid of hit-point and attack factors around the level's current
pair, writes a trial content folder with generate.py, and plays the level with campaign-check
over the tuning seeds (1..16 unless told). A pair scores the idle battles lost plus the played
battles won; the best pair wins, ties going to the pair whose neighbours on the grid score
best (a pair in the middle of a good region holds on seeds it was not chosen with), then to
the one nearest the current pair. Prints the chosen factors as the two tables of generate.py.

    python3 tools/campaign-content/tune.py CAMPAIGN_CHECK [--seeds N] [--jobs N] [--level ID]
                                           [--attack-only]
"""
import argparse
import itertools
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.normpath(os.path.join(HERE, "..", "..", "content", "game"))
sys.path.insert(0, HERE)
import generate  # noqa: E402  (the current tables)

HP_STEPS = [0.6, 0.75, 0.9, 1.0, 1.15, 1.3, 1.5, 1.75, 2.0]
ATTACK_STEPS = [0.6, 0.8, 1.0, 1.25, 1.5, 2.0]
# --attack-only: the hit points stay (they carry the chapter progression), a finer attack grid.
FINE_ATTACK_STEPS = [0.7, 0.8, 0.9, 1.0, 1.1, 1.25, 1.4]


def play(check, level, hp, attack, seeds, work):
    """(idle lost, played won, runs) of one level with its factors set to (hp, attack)."""
    out = tempfile.mkdtemp(dir=work)
    try:
        hps = dict(generate.LEVEL_HP, **{level: hp})
        attacks = dict(generate.LEVEL_ATTACK, **{level: attack})
        env = dict(os.environ, GG_LEVEL_HP=json.dumps(hps), GG_LEVEL_ATTACK=json.dumps(attacks))
        subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), out], env=env,
                       check=True)
        shutil.copy(os.path.join(GAME, "rules.json"), out)
        text = subprocess.run([check, "--content", out, "--level", level, "--seeds", str(seeds)],
                              check=True, capture_output=True, text=True).stdout
        m = re.search(r"^%s\s+\d+\s+(\d+)/(\d+)\s+(\d+)/(\d+)" % re.escape(level), text, re.M)
        return int(m.group(1)), int(m.group(3)), int(m.group(2))
    finally:
        shutil.rmtree(out, ignore_errors=True)


def tune(check, level, seeds, jobs, work, attack_only):
    hp0 = generate.LEVEL_HP.get(level, 1.0)
    at0 = generate.LEVEL_ATTACK.get(level, 1.0)
    hp_steps = [1.0] if attack_only else HP_STEPS
    attack_steps = FINE_ATTACK_STEPS if attack_only else ATTACK_STEPS
    grid = list(itertools.product(range(len(hp_steps)), range(len(attack_steps))))
    with ThreadPoolExecutor(jobs) as pool:
        results = dict(zip(grid, pool.map(
            lambda ij: play(check, level, round(hp0 * hp_steps[ij[0]], 3),
                            round(at0 * attack_steps[ij[1]], 3), seeds, work), grid)))
    score = {ij: r[0] + r[1] for ij, r in results.items()}

    def neighbours(ij):
        i, j = ij
        return sum(score.get((i + di, j + dj), 0) for di in (-1, 0, 1) for dj in (-1, 0, 1))

    def distance(ij):
        return abs(math.log(hp_steps[ij[0]])) + abs(math.log(attack_steps[ij[1]]))

    if attack_only:
        # The middle of the longest run of attack steps that part every seed (harder side
        # on a tie): as much margin for the idle loss as for the played win.
        runs_of, run = [], []
        for ij in grid:
            if score[ij] == 2 * results[ij][2]:
                run.append(ij)
            else:
                runs_of.append(run)
                run = []
        runs_of.append(run)
        longest = max(runs_of, key=len)
        if longest:
            best = longest[len(longest) // 2]
        else:
            best = max(grid, key=lambda ij: (score[ij], neighbours(ij), -distance(ij)))
    else:
        best = max(grid, key=lambda ij: (score[ij], neighbours(ij), -distance(ij)))
    idle_lost, played_won, runs = results[best]
    return (round(hp0 * hp_steps[best[0]], 3), round(at0 * attack_steps[best[1]], 3),
            idle_lost, played_won, runs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", help="the campaign-check program")
    parser.add_argument("--seeds", type=int, default=16)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--level", action="append")
    parser.add_argument("--attack-only", action="store_true")
    args = parser.parse_args()
    levels = args.level or ["%d-%d" % (c, s) for c in range(1, len(generate.CHAPTERS) + 1)
                            for s in range(1, 5)]
    work = tempfile.mkdtemp(prefix="gg-tune-")
    hps, attacks = dict(generate.LEVEL_HP), dict(generate.LEVEL_ATTACK)
    try:
        for level in levels:
            hp, attack, lost, won, runs = tune(args.check, level, args.seeds, args.jobs, work,
                                             args.attack_only)
            hps[level], attacks[level] = hp, attack
            print("%s hp x%.3f attack x%.3f: idle lost %d/%d, played won %d/%d"
                  % (level, hp, attack, lost, runs, won, runs), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("LEVEL_HP = " + json.dumps(hps, indent=4))
    print("LEVEL_ATTACK = " + json.dumps(attacks, indent=4))


if __name__ == "__main__":
    main()
