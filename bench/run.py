#!/usr/bin/env python3
"""Runs every benchmark on this machine in one go and prints one table: each figure beside its
anchor, the ratio, the goal and whether it is met.

    python3 bench/run.py [--quick]     (bench/run.sh builds the Release preset, then calls this)
    python3 bench/run.py --startup     the start-up rows only (no trees needed)
    python3 bench/run.py [--quick|--startup] --table     prints the table of the last run again

Trees and results go under $ZORVANE_BENCH_DIR (default /tmp/zorvane-bench); the trees are kept
for the next run. --quick uses the 100,000-entry tree only and fewer repetitions.
Every figure is the median of its repetitions; "spread" is the lowest and highest of them.
"""
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(REPO, "build-release", "bench")
BASE = os.environ.get("ZORVANE_BENCH_DIR") or "/tmp/zorvane-bench"
OUT = os.path.join(BASE, "results")
XVFB = ["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]


def log(text):
    print(text, file=sys.stderr, flush=True)


def run(command, env=None, capture=True):
    """Runs `command`; its error output goes to the log. Returns its output."""
    with open(os.path.join(OUT, "log.txt"), "a") as errors:
        errors.write("$ %s\n" % " ".join(command))
        errors.flush()
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE if capture else errors,
                              stderr=errors, text=True)
    if done.returncode != 0:
        sys.exit("failed (%d): %s\nsee %s" % (done.returncode, " ".join(command),
                                               os.path.join(OUT, "log.txt")))
    return done.stdout


def gbench(program, pattern, reps, name, env):
    """Runs a Google Benchmark program; its JSON output is kept in OUT/<name>.json."""
    out = os.path.join(OUT, name + ".json")
    run([os.path.join(BIN, program), "--benchmark_filter=" + pattern,
         "--benchmark_repetitions=%d" % reps, "--benchmark_out=" + out,
         "--benchmark_out_format=json"], env)
    with open(out) as source:
        if not json.load(source).get("benchmarks"):
            sys.exit("%s ran nothing for %s: are the trees there?" % (program, pattern))


def platform_pass(qpa, big, reps, quick, startup_only=False):
    """The figures that depend on the windowing platform, run under the current display."""
    env = dict(os.environ, QT_QPA_PLATFORM=qpa)
    if not startup_only:
        window_pass(qpa, big, reps, quick, env)
    startup_pass(qpa, quick, env)


def window_pass(qpa, big, reps, quick, env):
    # The memory the search adds is taken against this process's own idle peak: the big search
    # runs first in a process of its own.
    log("  window: search and select-all on %s (%s)" % (big, qpa))
    gbench("window_bench", "^(search|select_all)/%s/" % big, reps, qpa + "-window-big", env)
    if not quick:
        log("  window: search on tree-100k (%s)" % qpa)
        gbench("window_bench", "^search/tree-100k/", reps, qpa + "-window-100k", env)
    log("  window: rename runs (%s)" % qpa)
    gbench("window_bench", "^rename/", reps, qpa + "-window-rename", env)


def startup_runs(quick):
    return 10 if quick else 30


def startup_pass(qpa, quick, env):
    log("  start-up (%s)" % qpa)
    programs = ["startup_bench", "label_window_bench"]
    runs = startup_runs(quick)
    measured = {p: {"paint_ms": [], "cpu_ms": [], "rss_kib": []} for p in programs}
    for turn in range(3 + runs):
        # The two programs take turns, so that both meet the same load on a shared machine.
        for program in programs if turn % 2 == 0 else reversed(programs):
            paint, cpu, rss = time_process(os.path.join(BIN, program), env)
            if turn >= 3:  # the first turns only warm the caches
                measured[program]["paint_ms"].append(paint)
                measured[program]["cpu_ms"].append(cpu)
                measured[program]["rss_kib"].append(rss)
    with open(os.path.join(OUT, qpa + "-startup.json"), "w") as out:
        json.dump(measured, out)


def time_process(program, env):
    """Runs `program` to its end. Returns the time from just before it was started to the first
    paint it reports ("first-paint <CLOCK_MONOTONIC ns>" on its output), and its processor time
    (ms) and peak memory (KiB) from wait4(), as /usr/bin/time reads them."""
    start = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    child = subprocess.Popen([program], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
    output = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("%s failed (%d)" % (program, child.returncode))
    painted = re.search(r"^first-paint (\d+)$", output, re.MULTILINE)
    if not painted:
        sys.exit("%s reported no first paint" % program)
    paint = (int(painted.group(1)) - start) / 1e6
    return paint, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss


# ---- reading the results

def gb_reps(name, benchmark, counter=None):
    """The per-repetition values (time in ms, or a counter) of one benchmark, or None."""
    path = os.path.join(OUT, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as source:
        data = json.load(source)
    values = []
    for b in data["benchmarks"]:
        if b["run_name"].split("/iterations")[0] != benchmark or b["run_type"] != "iteration":
            continue
        if b.get("error_occurred"):
            sys.exit("%s: %s" % (benchmark, b.get("error_message")))
        values.append(b.get(counter) if counter else b["real_time"])
    return [v for v in values if v is not None] or None


def walk_figures(tree):
    """walk_bench's medians (seconds) on `tree`, from its printed summary."""
    path = os.path.join(OUT, "walk-%s.txt" % tree)
    text = open(path).read() if os.path.exists(path) else ""
    wall = re.search(r"wall time, medians of (\d+): walk ([\d.]+) s, find ([\d.]+) s, "
                     r"bare readdir ([\d.]+) s", text)
    memory = re.search(r"walk alone (-?\d+) KiB", text)
    if not wall:
        sys.exit("walk_bench printed no medians I understand; see " + path)
    return {"reps": int(wall.group(1)), "walk": float(wall.group(2)) * 1000,
            "find": float(wall.group(3)) * 1000, "bare": float(wall.group(4)) * 1000,
            "memory_kib": int(memory.group(1)) if memory else None}


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, values, unit, goal, at_most, anchor=None, anchor_name="",
            ratio_goal=True, strict=False):
        """One figure: `values` are its repetitions; the goal applies to value/anchor when
        `ratio_goal`, else to the value itself."""
        if not values:
            return
        value = statistics.median(values)
        ratio = value / anchor if anchor else None
        judged = ratio if ratio_goal and anchor else value
        if at_most is None:
            met = "—"
        else:
            met = "yes" if (judged < at_most if strict else judged <= at_most) else "**no**"
        spread = "%s–%s" % (fmt(min(values), unit), fmt(max(values), unit)) if len(values) > 1 \
            else ""
        self.rows.append([figure, fmt(value, unit) + " " + unit, spread,
                          (fmt(anchor, unit) + " " + unit + " " + anchor_name).strip()
                          if anchor else "—",
                          "%.2f" % ratio if ratio is not None else "—", goal, met])

    def markdown(self):
        head = ["figure", "value", "spread", "anchor", "ratio", "goal", "met"]
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)


def fmt(value, unit):
    if unit in ("ms", "B", "KiB"):
        return "%.0f" % value if value >= 100 else "%.1f" % value
    return "%.1f" % value


def startup(qpa, program, field):
    with open(os.path.join(OUT, qpa + "-startup.json")) as source:
        return json.load(source)[program][field]


def build_table(big, quick, trees, startup_only=False):
    t = Table()
    walks = {} if startup_only else {tree: walk_figures(tree) for tree in trees}
    for tree, w in walks.items():
        t.add("walk alone, no-op handlers, %s vs `find -iname '*.jpg'`" % tree, [w["walk"]], "ms",
              "≤ 1.0 × find", 1.0, w["find"], "find")
        t.add("walk alone, %s vs bare opendir/readdir loop" % tree, [w["walk"]], "ms",
              "≤ 1.5 × bare", 1.5, w["bare"], "bare")
    if big in walks and walks[big]["memory_kib"] is not None:
        t.add("walk alone, peak memory added, %s" % big, [walks[big]["memory_kib"]], "KiB",
              "< 64 MiB", 64 * 1024, strict=True, ratio_goal=False)
    for qpa in ("offscreen", "xcb"):
        where = " (%s)" % ("offscreen" if qpa == "offscreen" else "Xvfb")
        if not startup_only:
            searches = [(big, qpa + "-window-big")]
            if not quick:
                searches.append(("tree-100k", qpa + "-window-100k"))
            for tree, name in searches:
                t.add("search through the window, click to painted list, %s%s" % (tree, where),
                      gb_reps(name, "search/" + tree), "ms", "≤ 1.2 × find", 1.2,
                      walks[tree]["find"] if tree in walks else None, "find")
            files = gb_reps(qpa + "-window-big", "search/" + big, "files")
            t.add("select all, %d entries, with the repaint%s" % (files[0] if files else 0, where),
                  gb_reps(qpa + "-window-big", "select_all/" + big), "ms", "< 250 ms", 250,
                  strict=True, ratio_goal=False)
            for tree, label in (("rename-100x1000", "100,000 files in 100 folders"),
                                ("flat-100k", "100,000 files in one folder")):
                name = qpa + "-window-rename"
                bare = gb_reps(name, "rename/" + tree, "bare_ms")
                t.add("rename run through the window, %s%s" % (label, where),
                      gb_reps(name, "rename/" + tree), "ms", "≤ 1.5 × bare", 1.5,
                      statistics.median(bare) if bare else None, "bare renameat2 loop")
        anchor = {f: statistics.median(startup(qpa, "label_window_bench", f))
                  for f in ("paint_ms", "cpu_ms", "rss_kib")}
        t.add("start-up to the first paint%s" % where,
              startup(qpa, "startup_bench", "paint_ms"), "ms", "≤ 1.6 × label window", 1.6,
              anchor["paint_ms"], "label window")
        t.add("start-up, processor time to exit (user + system)%s" % where,
              startup(qpa, "startup_bench", "cpu_ms"), "ms", "≤ 1.6 × label window", 1.6,
              anchor["cpu_ms"], "label window")
        t.add("idle peak memory (max RSS) at the first paint%s" % where,
              [k / 1024 for k in startup(qpa, "startup_bench", "rss_kib")], "MiB", "< 40 MiB", 40,
              anchor["rss_kib"] / 1024, "label window", ratio_goal=False, strict=True)
        if startup_only:
            continue
        per_file = gb_reps(qpa + "-window-big", "search/" + big, "bytes_per_file")
        if per_file:
            # The peak only grows: the last repetition's figure is the process's peak.
            t.add("peak memory above idle after the %s search, per listed file%s" % (big, where),
                  [max(per_file)], "B", "≤ 250 B", 250, ratio_goal=False)
        gaps = [("search " + big, qpa + "-window-big", "search/" + big)]
        gaps += [("rename " + tree, qpa + "-window-rename", "rename/" + tree)
                 for tree in ("rename-100x1000", "flat-100k")]
        for label, name, benchmark in gaps:
            t.add("longest gap in event handling, %s%s" % (label, where),
                  gb_reps(name, benchmark, "max_gap_ms"), "ms", "≤ 20 ms", 20, ratio_goal=False)
            # The same gap counted in processor time: what is left when the machine is busy
            # with other work and takes the processor away.
            t.add("  the most processor time the run used within one gap%s" % where,
                  gb_reps(name, benchmark, "max_gap_cpu_ms"), "ms", "(see above)", None,
                  ratio_goal=False)
    return t


def machine():
    model = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo")
                  if l.startswith("model name")), "?")
    memory = next((int(l.split()[1]) for l in open("/proc/meminfo")
                   if l.startswith("MemTotal")), 0)
    fs = subprocess.run(["df", "-T", BASE], stdout=subprocess.PIPE, text=True).stdout
    fs = fs.splitlines()[-1].split()[1] if fs else "?"
    return "%d cores, %s, %.1f GiB, Linux %s, %s under %s" % (
        os.cpu_count(), model, memory / 1024 / 1024, platform.release(), fs, BASE)


def main():
    if "--pass" in sys.argv:  # one platform pass, started by main() under Xvfb
        _, qpa, big, reps, mode = sys.argv[sys.argv.index("--pass"):][:5]
        platform_pass(qpa, big, int(reps), mode == "quick", mode == "startup")
        return
    startup_only = "--startup" in sys.argv
    quick = "--quick" in sys.argv and not startup_only
    mode = "startup" if startup_only else "quick" if quick else "full"
    big = "tree-100k" if quick else "tree-1m"
    trees = ["tree-100k"] if quick else ["tree-1m", "tree-100k"]
    reps = 3 if quick else 7
    if "--table" in sys.argv:  # the table of the last run, again
        print(build_table(big, quick, trees, startup_only).markdown())
        return
    started = time.monotonic()
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    os.environ.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="zorvane-bench-xdg-"))
    load_before = os.getloadavg()

    if not startup_only:
        log("trees under %s" % BASE)
        run([sys.executable, os.path.join(REPO, "bench", "make_trees.py"), BASE] +
            (["--quick"] if quick else []), capture=False)
        for tree in os.listdir(BASE):  # warm: every tree in the page and inode caches
            if tree != "results":
                run(["find", os.path.join(BASE, tree), "-name", "?"])

        for tree in trees:
            log("walk_bench on %s" % tree)
            with open(os.path.join(OUT, "walk-%s.txt" % tree), "w") as out:
                out.write(run([os.path.join(BIN, "walk_bench"), os.path.join(BASE, tree)]))

    log("offscreen platform")
    platform_pass("offscreen", big, reps, quick, startup_only)
    log("X11 platform (Xvfb, private session bus)")
    run(XVFB + [sys.executable, os.path.abspath(__file__), "--pass", "xcb", big, str(reps), mode],
        dict(os.environ, QT_QPA_PLATFORM="xcb"), capture=False)

    table = build_table(big, quick, trees, startup_only)
    load_after = os.getloadavg()
    lines = ["Machine: " + machine(),
             "Load average (1 min) before %.2f, after %.2f; %s mode, %s; %.0f s." % (
                 load_before[0], load_after[0], mode,
                 "%d start-ups of each program" % startup_runs(quick) if startup_only
                 else "%d repetitions" % reps, time.monotonic() - started),
             "", table.markdown()]
    with open(os.path.join(OUT, "table.md"), "w") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
