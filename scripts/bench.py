"""The side-by-side run behind the speed tables (./run.sh bench).

  python3 scripts/bench.py <bench_whole_machine> [--processors=LIST] [--rows=processors] [program arguments...]

Runs the whole-machine benchmark program on the rows of the main routines and of the families at orders 512 to
4096 on both devices beside the system's multi-threaded OpenBLAS (QORV_BENCH_FILTER replaces that selection),
showing each row as it ends with its place in the run, and then from the program's own ratio table (reference time
over our time) writes
  docs/bench/ratios.md   the tables (a routine and device a row, an order a column) with the date, the machine
                         and the command;
  docs/bench/ratios.png  the ratio against the order, a line per routine and device (Debian's python3-matplotlib);
and puts the main routines' table between the markers `<!-- bench:main -->` and `<!-- bench:end -->` of README.md,
and both tables between `<!-- bench:all -->` and `<!-- bench:end -->` of docs/PERFORMANCE.md.

--processors=LIST (counts such as 5,10,all) runs the program once for each count, on the first that many
processors the process may use (the program's own --processors); --rows=processors selects the rows of LU and
Cholesky that carry their own ratio (the `alternating_` rows of getrf and potrf on the CPU device and the emulated
GPU, at every order, shape, leading dimension and type) and runs them on 5, 10 and all processors unless
--processors says otherwise, so that a change cannot trade a small machine for a large one unseen. Such a run
prints each row's ratio for every count side by side and writes docs/bench/processors.md instead of the tables
above, which it leaves as they are (the program's output goes beside it, processors-N.log and .json).
"""
import datetime
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ORDERS = [512, 1024, 2048, 4096]
MAIN = ["getrf", "potrf", "getrs", "potrs", "potri"]
# The families' rows (bench/whole_machine/families_bench.cpp) are named by their shape at order n; syevd runs at
# n/2 and gesvd at n/4, so their first number is that fraction of the order.
FAMILIES = {"geqrf": 1, "ormqr_LT": 1, "orgqr": 1, "gels": 1, "syevd": 2, "gesvd_SS": 4, "getri": 1, "trtrs_LN": 1,
            "getrs_N": 1}
DEVICES = {"cpu": "CPU device", "gpu": "emulated GPU", "gpu_code6": "emulated GPU, code 6"}
STOLEN_LIMIT = 0.3
PROCESSOR_ROWS = "^(shapes/(getrf|potrf)/[^/]+/[^/]+/alternating_(cpu|gpu)/|(getrf|potrf)/alternating_(cpu|gpu)/)"
PROCESSOR_COUNTS = ["5", "10", "all"]
FILTER = "^(({main})/(gpu|gpu_code6|cpu|openblas)/({orders})/|({fam})/({shapes})/(gpu|cpu|openblas)/)".format(
    main="|".join(MAIN), fam="|".join(FAMILIES), orders="|".join(str(n) for n in ORDERS),
    shapes="|".join(sorted({str(n // s) for n in ORDERS for s in set(FAMILIES.values())}, key=int))
    + "|[0-9]+x[0-9]+|[0-9]+_ld[0-9]+")


def row_key(mine):
    """(routine, device, order) of a row of our side in the ratio table, or None for a row of another kind."""
    parts = mine.split("/")
    if len(parts) == 3 and parts[0] in MAIN and parts[1] in DEVICES:
        return parts[0], parts[1], int(parts[2])
    if len(parts) == 3 and parts[0] in FAMILIES and parts[2] in DEVICES:
        first = re.match(r"\d+", parts[1])
        return parts[0], parts[2], int(first.group(0)) * FAMILIES[parts[0]]
    return None


def run(program, args, log, selection_filter=None):
    """Runs the program, shows its rows as they end, keeps its output in log; returns the ratio rows."""
    selection = ["--benchmark_filter=" + (selection_filter or os.environ.get("QORV_BENCH_FILTER", FILTER))]
    listed = set(subprocess.run([program, "--benchmark_list_tests=true"] + selection + args, check=True,
                            capture_output=True, text=True).stdout.split())
    total, seen, ratios, in_table = len(listed), set(), {}, False
    print("bench: %d rows: %s %s" % (total, program, " ".join(selection + args)), flush=True)
    with subprocess.Popen(["stdbuf", "-oL", program] + selection + args, stdout=subprocess.PIPE, text=True,
                          bufsize=1) as p, open(log, "w") as out:
        for line in p.stdout:
            # The program's own reporter colours its rows whatever --benchmark_color says.
            line = re.sub(r"\x1b\[[0-9;]*m", "", line)
            out.write(line)
            fields = line.split()
            if fields[:2] == ["road", "reference"]:
                in_table = True
            elif in_table and len(fields) >= 7 and fields[3] == "s" and fields[5] == "s":
                key = row_key(fields[0])
                if key:
                    stolen = float(fields[7]) if len(fields) > 7 else 0.0
                    ratios[key] = (float(fields[6]), stolen)
            elif fields and not in_table and fields[0] in listed:
                seen.add(fields[0])
                line = "[%d/%d] %s" % (len(seen), total, line)
            print(line, end="", flush=True)
        if p.wait() != 0:
            sys.exit("bench: %s ended with %d" % (program, p.returncode))
    return ratios


def table(ratios, routines):
    """The Markdown table of the routines' ratios: a routine and device a row, an order a column."""
    lines = ["| routine | device | " + " | ".join(str(n) for n in ORDERS) + " |",
             "| --- | --- |" + " ---: |" * len(ORDERS)]
    for r in routines:
        for d, device in DEVICES.items():
            cells = []
            for n in ORDERS:
                v = ratios.get((r, d, n))
                cells.append("" if v is None else "%.2f%s" % (v[0], "*" if v[1] > STOLEN_LIMIT else ""))
            if any(cells):
                name = r if FAMILIES.get(r, 1) == 1 else "%s (at n/%d)" % (r, FAMILIES[r])
                lines.append("| %s | %s | %s |" % (name, device, " | ".join(cells)))
    return "\n".join(lines)


def machine():
    model = "unknown processor"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    return "%s, %d processors, %.0f GiB" % (model, len(os.sched_getaffinity(0)), memory)


def draw(ratios, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, panels = plt.subplots(1, 2, figsize=(12, 5), sharey=True)
    for panel, routines, title in ((panels[0], MAIN, "main routines"), (panels[1], list(FAMILIES), "families")):
        # A colour per routine, a line style per device.
        for colour, r in enumerate(routines):
            for d, device in DEVICES.items():
                points = [(n, ratios[(r, d, n)][0]) for n in ORDERS if (r, d, n) in ratios]
                if points:
                    style = {"cpu": "-o", "gpu": "--s", "gpu_code6": ":^"}[d]
                    panel.plot([p[0] for p in points], [p[1] for p in points], style, color="C%d" % colour,
                               label="%s, %s" % (r, device))
        panel.axhline(1.0, color="grey", linewidth=0.8)
        panel.set_xscale("log", base=2)
        panel.set_xticks(ORDERS, [str(n) for n in ORDERS])
        panel.set_xlabel("order n")
        panel.set_title(title)
        panel.legend(fontsize=7, ncol=2)
    panels[0].set_ylabel("OpenBLAS time / our time (1: as fast)")
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def replace_region(path, begin, text):
    with open(path, encoding="utf-8") as f:
        old = f.read()
    pattern = re.compile(r"(%s\n).*?(\n<!-- bench:end -->)" % re.escape(begin), re.S)
    if not pattern.search(old):
        sys.exit("bench: %s has no region %s ... <!-- bench:end -->" % (path, begin))
    with open(path, "w", encoding="utf-8") as f:
        f.write(pattern.sub(lambda m: m.group(1) + text + m.group(2), old))


def row_name(run_name):
    """A row's name without the settings Google Benchmark appends to it (min_time, manual_time)."""
    return re.sub(r"(/(min_time|manual_time|real_time)[^/]*)+$", "", run_name)


def own_ratios(path):
    """The `ratio` counter of every row of a run's JSON output that has one (the median where the run repeated its
    rows), and None for a row that failed."""
    with open(path) as f:
        rows = json.load(f)["benchmarks"]
    medians = {row_name(r["run_name"]) for r in rows if r.get("aggregate_name") == "median"}
    ratios = {}
    for r in rows:
        name = row_name(r["run_name"])
        if r.get("run_type") == "aggregate" and r.get("aggregate_name") != "median":
            continue
        if r.get("run_type") != "aggregate" and name in medians:
            continue
        if r.get("error_occurred"):
            ratios[name] = None
        elif "ratio" in r:
            ratios[name] = r["ratio"]
    return ratios


def by_processors(program, args, counts, selection_filter, out, source):
    """Runs the rows once for each processor count; prints and writes their ratios side by side."""
    have = len(os.sched_getaffinity(0))
    runs = []
    for count in counts:
        n = have if count == "all" else int(count)
        if n > have:
            print("bench: %s processors asked for, %d here: left out" % (count, have), flush=True)
            continue
        if n in (m for m, _ in runs):
            continue
        print("bench: on %d processors" % n, flush=True)
        # The program's output beside it, in the build folder.
        stem = os.path.join(os.path.dirname(os.path.abspath(program)), "processors-%d" % n)
        pairs = run(program, ["--processors=%d" % n, "--benchmark_out=%s.json" % stem,
                              "--benchmark_out_format=json"] + args, stem + ".log", selection_filter)
        ratios = own_ratios(stem + ".json")
        # The rows timed apart from the reference's, by the program's ratio table.
        ratios.update(("%s/%s/%d" % key, value[0]) for key, value in pairs.items())
        runs.append((n, ratios))
    names = []
    for _, ratios in runs:
        names += [name for name in ratios if name not in names]
    cell = lambda v: "" if v is None else "%.2f" % v
    lines = ["| row | " + " | ".join("%d processors" % n for n, _ in runs) + " |",
             "| --- |" + " ---: |" * len(runs)]
    lines += ["| %s | %s |" % (name, " | ".join(cell(r.get(name)) for _, r in runs)) for name in names]
    text = "\n".join(lines)
    with open(os.path.join(out, "processors.md"), "w", encoding="utf-8") as f:
        f.write("# Speed beside OpenBLAS by processor count\n\n%s Ratio: OpenBLAS's time over ours (1: as fast), the "
                "median of the calls made in turn in the `alternating_` rows, the two rows' times in the others; "
                "empty where the row failed.\n\n%s\n" % (source, text))
    print("\n" + text + "\n\nbench: wrote docs/bench/processors.md")


def main():
    program, args = sys.argv[1], sys.argv[2:]
    counts, processor_rows = None, False
    for a in list(args):
        if a.startswith("--processors="):
            counts = a.split("=", 1)[1].split(",")
            args.remove(a)
        elif a == "--rows=processors":
            processor_rows = True
            args.remove(a)
    out = os.path.join(ROOT, "docs", "bench")
    os.makedirs(out, exist_ok=True)
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    command = "./run.sh bench" + "".join(" " + a for a in sys.argv[2:])
    if "QORV_BENCH_FILTER" in os.environ:
        command = "QORV_BENCH_FILTER='%s' %s" % (os.environ["QORV_BENCH_FILTER"], command)
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], capture_output=True,
                            text=True).stdout.strip() or "unknown"
    if processor_rows or (counts is not None and counts != ["all"]):
        source = "Measured %s on %s by `%s` (commit %s)." % (when, machine(), command, commit)
        by_processors(program, args, counts or PROCESSOR_COUNTS,
                      PROCESSOR_ROWS if processor_rows else None, out, source)
        return
    ratios = run(program, args, os.path.join(out, "run.log"))
    if not ratios:
        sys.exit("bench: the run printed no ratio of the rows tabled")
    source = "Measured %s on %s by `%s` (commit %s)." % (when, machine(), command, commit)
    note = ("Ratio: OpenBLAS's time over ours (1: as fast, 2: twice as fast), each library's calls timed in rows of "
            "their own in one process (the `alternating_` rows, which call the two in turn, are in "
            "docs/PERFORMANCE.md); * marks a pair during whose calls the "
            "host took more than %.1f of a processor away (the `stolen` counter), where the ratio says little."
            % STOLEN_LIMIT)
    main_table, families_table = table(ratios, MAIN), table(ratios, FAMILIES)
    draw(ratios, os.path.join(out, "ratios.png"))
    with open(os.path.join(out, "ratios.md"), "w", encoding="utf-8") as f:
        f.write("# Speed beside OpenBLAS\n\n%s %s\n\n## Main routines\n\n%s\n\n## Families\n\n%s\n\n"
                "![ratio against order](ratios.png)\n" % (source, note, main_table, families_table))
    picture = "![ratio to OpenBLAS against order](%s)"
    replace_region(os.path.join(ROOT, "README.md"), "<!-- bench:main -->",
                   "%s %s\n\n%s\n\n%s" % (source, note, main_table, picture % "docs/bench/ratios.png"))
    replace_region(os.path.join(ROOT, "docs", "PERFORMANCE.md"), "<!-- bench:all -->",
                   "%s %s\n\n### Main routines\n\n%s\n\n### Families\n\n%s\n\n%s"
                   % (source, note, main_table, families_table, picture % "bench/ratios.png"))
    print("\n" + main_table + "\n\n" + families_table)
    print("\nbench: wrote docs/bench/ratios.md, docs/bench/ratios.png, README.md and docs/PERFORMANCE.md")


if __name__ == "__main__":
    main()
