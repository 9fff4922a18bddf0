#!/usr/bin/env python3
"""The balance report: runs the headless autoplay agent over a list of seeds (one process per
seed, each with a fresh preference store, as many at a time as there are cores), then writes the
per-level and per-block figures as JSON, a PNG chart and a table on the terminal.

The figures depend only on the seeds, the levels, the skills and the data, never on the order in
which the processes finish: results are gathered by seed.
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor


def load_targets(path):
    """Balance.json, checked as the game checks it; a bad value is one line naming file and path."""
    def fault(where, why):
        sys.exit(f"{path}: {where}: {why}")

    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"{path}: {e}")
    if not isinstance(data, dict):
        fault("$", "must be an object")

    def number(obj, key, where, lo, hi, integer=False):
        v = obj.get(key)
        ok = isinstance(v, int) if integer else isinstance(v, (int, float))
        if isinstance(v, bool) or not ok or not (lo <= v <= hi) or (isinstance(v, float) and math.isnan(v)):
            fault(f"{where}.{key}", f"must be {'a whole number' if integer else 'a number'} from {lo} to {hi}, got {v!r}")
        return v

    tolerance = number(data, "Tolerance", "$", 0, 1)
    blocks = data.get("Blocks")
    if not isinstance(blocks, list) or not blocks:
        fault("$.Blocks", "at least one block of levels is needed")
    expected = 1
    out = []
    for i, b in enumerate(blocks):
        where = f"$.Blocks[{i}]"
        if not isinstance(b, dict):
            fault(where, "must be an object")
        first = number(b, "FirstLevel", where, 1, 10000, True)
        last = number(b, "LastLevel", where, 1, 10000, True)
        if first != expected:
            fault(f"{where}.FirstLevel", f"blocks follow one another from level 1: expected {expected}, got {first}")
        if last < first:
            fault(f"{where}.LastLevel", f"must not come before FirstLevel ({first}), got {last}")
        out.append({"first": first, "last": last, "pass_rate": number(b, "PassRate", where, 0, 1),
                    "median_seconds": number(b, "MedianSeconds", where, 1, 600)})
        expected = last + 1
    return {"tolerance": tolerance, "blocks": out}


def run_seed(game, data_dir, skill, seed, levels, workdir):
    """One batch from a fresh store: plays from level 1 until level LEVELS is won (or too many tries)."""
    stem = os.path.join(workdir, f"skill{skill}-seed{seed}")
    for suffix in (".db", ".json"):
        if os.path.exists(stem + suffix):
            os.remove(stem + suffix)
    cmd = [game, "--headless", "--autoplay", "--seed", str(seed), "--agent-skill", str(skill),
           "--levels", str(levels * 4), "--last-level", str(levels), "--prefs", stem + ".db",
           "--report", stem + ".json"]
    if data_dir:
        cmd += ["--data", data_dir]
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"seed {seed} (skill {skill}) failed ({done.returncode}): {' '.join(cmd)}\n{done.stderr}")
    with open(stem + ".json", encoding="utf-8") as f:
        report = json.load(f)
    return [dict(lv, won=lv["result"] == "won") for lv in report["levels"] if lv["level"] <= levels]


def percentile(values, q):
    """Linear interpolation between the closest ranks (the common definition)."""
    v = sorted(values)
    if not v:
        return None
    k = (len(v) - 1) * q
    lo, hi = math.floor(k), math.ceil(k)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)


def r3(x):
    return None if x is None else round(x, 3)


def summarise(per_seed, levels, targets):
    """per_seed: a list (by seed) of the attempts it played. Figures per level and per block."""
    rows = []
    for level in range(1, levels + 1):
        attempts = [a for seed in per_seed for a in seed if a["level"] == level]
        rates = []
        for seed in per_seed:
            mine = [a for a in seed if a["level"] == level]
            if mine:
                rates.append(sum(a["won"] for a in mine) / len(mine))
        wins = sum(a["won"] for a in attempts)
        rate = wins / len(attempts) if attempts else None
        sd = math.sqrt(sum((r - sum(rates) / len(rates)) ** 2 for r in rates) / len(rates)) if rates else 0
        rows.append({
            "level": level,
            "theme": attempts[0]["theme"] if attempts else "",
            "attempts": len(attempts),
            "seeds": len(rates),
            "pass_rate": r3(rate),
            # The per-seed pass rates' spread, and the 95% interval it gives the mean.
            "pass_rate_sd": r3(sd),
            "pass_rate_ci95": r3(1.96 * sd / math.sqrt(len(rates))) if rates else None,
            "duration_median": r3(percentile([a["duration"] for a in attempts], 0.5)),
            "duration_p90": r3(percentile([a["duration"] for a in attempts], 0.9)),
            "rounds_median": r3(percentile([a["rounds"] for a in attempts], 0.5)),
            "kicks_median": r3(percentile([a["kicks"] for a in attempts], 0.5)),
        })
    blocks = []
    for b in targets["blocks"]:
        if b["first"] > levels:
            break
        inside = [a for seed in per_seed for a in seed if b["first"] <= a["level"] <= min(b["last"], levels)]
        rate = sum(a["won"] for a in inside) / len(inside) if inside else None
        blocks.append({
            "first": b["first"], "last": min(b["last"], levels),
            "attempts": len(inside),
            "pass_rate": r3(rate),
            "target_pass_rate": b["pass_rate"],
            "within": rate is not None and abs(rate - b["pass_rate"]) <= targets["tolerance"] + 1e-9,
            "duration_median": r3(percentile([a["duration"] for a in inside], 0.5)),
            "target_median_seconds": b["median_seconds"],
        })
    return {"levels": rows, "blocks": blocks}


def chart(report, targets, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    skills = report["skills"]
    default = report["default_skill"]
    fig, (ax1, ax2, ax3) = plt.subplots(3, 1, figsize=(11, 11), sharex=True,
                                        gridspec_kw={"height_ratios": [3, 2, 1.4]})
    levels = [r["level"] for r in skills[0]["levels"]]
    last = levels[-1]
    # Theme changes: where the level's theme differs from the one before.
    first_rows = skills[0]["levels"]
    changes = [r["level"] - 0.5 for a, r in zip(first_rows, first_rows[1:]) if r["theme"] != a["theme"]]
    for ax in (ax1, ax2, ax3):
        for x in changes:
            ax.axvline(x, color="0.85", lw=1, zorder=0)

    tx, ty, tlo, thi, tdur = [], [], [], [], []
    for b in targets["blocks"]:
        if b["first"] > last:
            break
        for x in (b["first"] - 0.5, min(b["last"], last) + 0.5):
            tx.append(x)
            ty.append(100 * b["pass_rate"])
            tlo.append(100 * max(0, b["pass_rate"] - targets["tolerance"]))
            thi.append(100 * min(1, b["pass_rate"] + targets["tolerance"]))
            tdur.append(b["median_seconds"])
    ax1.fill_between(tx, tlo, thi, color="tab:green", alpha=0.12, label="target ± tolerance")
    ax1.plot(tx, ty, color="tab:green", lw=2, label="target pass rate (per block)")
    colours = {0: "tab:red", 1: "tab:blue", 2: "tab:purple"}
    for i, s in enumerate(skills):
        rows = s["levels"]
        y = [100 * (r["pass_rate"] or 0) for r in rows]
        ci = [100 * (r["pass_rate_ci95"] or 0) for r in rows]
        c = colours.get(i, None)
        bold = s["skill"] == default
        ax1.plot(levels, y, marker="o", ms=3 if bold else 2, lw=1.8 if bold else 1, color=c,
                 label=f"agent, skill {s['skill']}" + (" (default)" if bold else ""))
        ax1.fill_between(levels, [a - b for a, b in zip(y, ci)], [a + b for a, b in zip(y, ci)], color=c, alpha=0.15)
        bx = [(b["first"] + b["last"]) / 2 for b in s["blocks"]]
        ax1.scatter(bx, [100 * (b["pass_rate"] or 0) for b in s["blocks"]], marker="_", s=300, color=c, lw=2.5)
    ax1.set_ylabel("pass rate, % of attempts")
    ax1.set_ylim(0, 105)
    ax1.legend(loc="lower left", fontsize=8, ncol=2)
    ax1.set_title(f"Balance: {report['seeds']} seeds × levels 1–{last} (bars: block pass rate; "
                  "bands: 95% interval over seeds; grey lines: theme changes)", fontsize=10)

    main = next(s for s in skills if s["skill"] == default)
    rows = main["levels"]
    ax2.plot(tx, tdur, color="tab:green", lw=2, label="target median (per block)")
    ax2.plot(levels, [r["duration_median"] for r in rows], marker="o", ms=3, color="tab:blue", label="median")
    ax2.plot(levels, [r["duration_p90"] for r in rows], ls="--", color="tab:blue", alpha=0.6, label="90th percentile")
    ax2.axhline(20, color="tab:orange", lw=1, ls=":", label="20 s floor after the tutorial")
    ax2.set_ylabel(f"seconds (skill {default})")
    ax2.legend(loc="upper left", fontsize=8, ncol=2)

    ax3.plot(levels, [r["rounds_median"] for r in rows], marker="s", ms=3, color="tab:brown", label="median rounds")
    ax3.plot(levels, [r["kicks_median"] for r in rows], marker="^", ms=3, color="tab:gray", label="median kicks")
    ax3.set_ylabel(f"per attempt (skill {default})")
    ax3.set_xlabel("level")
    ax3.legend(loc="upper left", fontsize=8, ncol=2)
    ax3.set_xticks(range(1, last + 1, 1 if last <= 20 else 2))
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


def table(report):
    lines = []
    skills = report["skills"]
    head = "level  theme    " + "".join(f" pass@{s['skill']:<4}" for s in skills) + "  median   p90  rounds kicks"
    lines.append(head)
    main = next(s for s in skills if s["skill"] == report["default_skill"])
    for i, r in enumerate(main["levels"]):
        rates = "".join(f"   {100 * (s['levels'][i]['pass_rate'] or 0):5.1f}%" for s in skills)
        lines.append(f"{r['level']:5}  {r['theme']:<8} {rates}  {r['duration_median'] or 0:6.1f} {r['duration_p90'] or 0:5.1f}"
                     f"  {r['rounds_median'] or 0:5.1f} {r['kicks_median'] or 0:5.1f}")
    lines.append("")
    lines.append("block   target " + "".join(f"  skill {s['skill']:<5}" for s in skills) + "  median (target)")
    for j, b in enumerate(main["blocks"]):
        rates = "".join(f"  {100 * (s['blocks'][j]['pass_rate'] or 0):5.1f}%{' ' if s['blocks'][j]['within'] else '!'}   "
                        for s in skills)
        lines.append(f"{b['first']:2}-{b['last']:<3}  {100 * b['target_pass_rate']:5.1f}%{rates}"
                     f"{b['duration_median'] or 0:5.1f} s ({b['target_median_seconds']:.0f} s)")
    lines.append("('!': outside the target's tolerance)")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--game", required=True)
    ap.add_argument("--data", default="")
    ap.add_argument("--targets", required=True)
    ap.add_argument("--seeds", type=int, required=True)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--levels", type=int, required=True)
    ap.add_argument("--skills", default="0.6")
    ap.add_argument("--default-skill", default="0.6")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--json", required=True)
    ap.add_argument("--png", default="")
    a = ap.parse_args()
    targets = load_targets(a.targets)
    skills = [s.strip() for s in a.skills.split(",") if s.strip()]
    seeds = list(range(a.first_seed, a.first_seed + a.seeds))
    report = {"seeds": a.seeds, "first_seed": a.first_seed, "levels": a.levels,
              "default_skill": a.default_skill, "tolerance": targets["tolerance"], "skills": []}
    timing = []
    with tempfile.TemporaryDirectory(prefix="tilefall-balance-") as work:
        for skill in skills:
            start = time.monotonic()
            with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
                futures = [pool.submit(run_seed, a.game, a.data, skill, s, a.levels, work) for s in seeds]
                try:
                    per_seed = [f.result() for f in futures]
                except RuntimeError as e:
                    for f in futures:
                        f.cancel()
                    sys.exit(f"balance: {e}")
            seconds = time.monotonic() - start
            played = sum(len(p) for p in per_seed)
            timing.append(f"skill {skill}: {played} levels played in {seconds:.1f} s on {a.jobs} processes, "
                          f"{played / seconds:.1f} levels/s")
            entry = {"skill": skill}
            entry.update(summarise(per_seed, a.levels, targets))
            report["skills"].append(entry)
    if a.default_skill not in skills:
        report["default_skill"] = skills[0]
    with open(a.json, "w", encoding="utf-8") as f:
        json.dump(report, f, indent=1)
        f.write("\n")
    if a.png:
        chart(report, targets, a.png)
    print(table(report))
    for t in timing:
        print(t)
    print(f"report: {a.json}" + (f", chart: {a.png}" if a.png else ""))


if __name__ == "__main__":
    main()
