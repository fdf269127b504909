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


class XServer:
    """A plain Xvfb and a session bus of our own, started once for every X11 figure: neither
    program waits for a bus (Qt on X11 without one starts dbus-launch, and a bus that goes
    with each program makes every start after the first wait for the last one's)."""

    def __enter__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                      "1280x1024x24", "-nolisten", "tcp"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as answer:
            display = answer.readline().strip()
        if not display:
            sys.exit("Xvfb did not start")
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], stdout=subprocess.PIPE, text=True, check=True)
        address, pid = bus.stdout.split()[:2]
        self.bus_pid = int(pid)
        self.env = dict(os.environ, DISPLAY=":" + display, DBUS_SESSION_BUS_ADDRESS=address)
        return self

    def __exit__(self, *_):
        os.kill(self.bus_pid, 15)
        self.xvfb.terminate()
        self.xvfb.wait()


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


def platform_pass(qpa, big, reps, quick, env, startup_only=False):
    """The figures that depend on the windowing platform, run under the display in `env`."""
    env = dict(env, QT_QPA_PLATFORM=qpa)
    if not startup_only:
        first_search_pass(qpa, big, reps, quick, env)
        window_pass(qpa, big, reps, quick, env)
    startup_pass(qpa, quick, env)


def first_search_pass(qpa, big, reps, quick, env):
    """A person's first search: one fresh process per repetition; the bare readdir loop runs in
    the same process, before the search in every other one."""
    trees = [big, "jpg-10k"] + ([] if quick else ["jpg-1m"])
    for tree in trees:
        log("  window: first search of a fresh process, %s (%s)" % (tree, qpa))
        runs = []
        for k in range(reps):
            name = "%s-first-%s-%d" % (qpa, tree, k)
            # The memory trees' rows leave out the code a first search reads in (see
            # BM_FirstSearch); the first search's time is taken as a person meets it.
            code = "1" if tree != big else "0"
            gbench("window_bench", "^first_search/%s/" % tree, 1, name,
                   dict(env, ZORVANE_BENCH_BARE_FIRST=str(k % 2),
                        ZORVANE_BENCH_CODE_RESIDENT=code))
            with open(os.path.join(OUT, name + ".json")) as source:
                runs += json.load(source)["benchmarks"]
            os.remove(os.path.join(OUT, name + ".json"))
        with open(os.path.join(OUT, "%s-first-%s.json" % (qpa, tree)), "w") as out:
            json.dump({"benchmarks": runs}, out)


def window_pass(qpa, big, reps, quick, env):
    log("  window: search and select-all on %s (%s)" % (big, qpa))
    gbench("window_bench", "^(search|select_all)/%s/" % big, reps, qpa + "-window-big", env)
    if not quick:
        log("  window: search on tree-100k (%s)" % qpa)
        gbench("window_bench", "^search/tree-100k/", reps, qpa + "-window-100k", env)
    log("  window: rename runs (%s)" % qpa)
    gbench("window_bench", "^rename/", reps, qpa + "-window-rename", env)
    log("  window: previews (%s)" % qpa)
    gbench("window_bench", "^preview/", 3 if quick else 5, qpa + "-window-preview", env)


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
    """walk_bench's repetitions on `tree`: {"walk": [ms...], "bare": [ms...], "memory_kib": n}."""
    path = os.path.join(OUT, "walk-%s.txt" % tree)
    text = open(path).read() if os.path.exists(path) else ""
    reps = re.findall(r"^rep \d+ walk_ms ([\d.]+) bare_ms ([\d.]+)$", text, re.MULTILINE)
    memory = re.search(r"walk alone (-?\d+) KiB", text)
    if not reps:
        sys.exit("walk_bench printed no repetitions I understand; see " + path)
    return {"walk": [float(w) for w, _ in reps], "bare": [float(b) for _, b in reps],
            "memory_kib": int(memory.group(1)) if memory else None}


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, values, anchors, unit, anchor_name, goal, at_most, ratio_goal=True):
        """One figure: `values` are its repetitions and `anchors` the anchor's, measured in the
        same repetitions (one anchor may serve every repetition of a figure that is not a
        ratio). With `ratio_goal` the goal applies to the median of the repetitions' ratios,
        else to the median value itself. A figure that did not run is left out."""
        if not values:
            return
        if not anchors:
            sys.exit("%s: no anchor" % figure)
        if len(anchors) == 1:
            anchors = anchors * len(values)
        value = statistics.median(values)
        anchor = statistics.median(anchors)
        ratios = [v / a for v, a in zip(values, anchors) if a]
        ratio = statistics.median(ratios) if ratios and ratio_goal else None
        judged = ratio if ratio_goal else value
        met = "yes" if judged is not None and judged <= at_most else "**no**"
        spread = "%s–%s" % (fmt(min(values), unit), fmt(max(values), unit)) \
            if len(values) > 1 else "one run"
        if ratio is not None and len(ratios) > 1:
            ratio_text = "%.2f (%.2f–%.2f)" % (ratio, min(ratios), max(ratios))
        else:
            ratio_text = "%.2f" % ratio if ratio is not None else "—"
        self.rows.append([figure, fmt(value, unit) + " " + unit, spread,
                          "%s %s %s" % (fmt(anchor, unit), unit, anchor_name), ratio_text, goal,
                          met])

    def markdown(self):
        head = ["figure", "value", "spread", "anchor (same repetitions)", "ratio (spread)",
                "goal", "met"]
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)


def fmt(value, unit):
    if unit in ("ms", "B", "KiB"):
        return "%.0f" % value if abs(value) >= 100 else "%.1f" % value
    return "%.1f" % value


def startup(qpa, program, field):
    with open(os.path.join(OUT, qpa + "-startup.json")) as source:
        return json.load(source)[program][field]


def build_table(big, quick, trees, startup_only=False):
    t = Table()
    walks = {} if startup_only else {tree: walk_figures(tree) for tree in trees}
    for tree, w in walks.items():
        t.add("walk alone, no-op handlers, %s" % tree, w["walk"], w["bare"], "ms",
              "bare readdir loop", "≤ 1.15 × bare", 1.15)
    for qpa in ("offscreen", "xcb"):
        where = " (%s)" % ("offscreen" if qpa == "offscreen" else "Xvfb")
        if not startup_only:
            window_rows(t, qpa, where, big, quick)
        anchor = {f: startup(qpa, "label_window_bench", f) for f in ("paint_ms", "cpu_ms",
                                                                   "rss_kib")}
        t.add("start-up to the first paint%s" % where,
              startup(qpa, "startup_bench", "paint_ms"), anchor["paint_ms"], "ms",
              "label window", "≤ 1.6 × label window", 1.6)
        t.add("start-up, processor time to exit (user + system)%s" % where,
              startup(qpa, "startup_bench", "cpu_ms"), anchor["cpu_ms"], "ms", "label window",
              "≤ 1.6 × label window", 1.6)
        t.add("idle peak memory (max RSS) at the first paint%s" % where,
              [k / 1024 for k in startup(qpa, "startup_bench", "rss_kib")],
              [k / 1024 for k in anchor["rss_kib"]], "MiB", "label window", "< 40 MiB", 40,
              ratio_goal=False)
    return t


def window_rows(t, qpa, where, big, quick):
    first = lambda tree: qpa + "-first-" + tree
    searches = [(big, qpa + "-window-big")] + ([] if quick else [("tree-100k",
                                                                  qpa + "-window-100k")])
    for tree, name in searches:
        t.add("search through the window, click to painted list, %s, warm%s" % (tree, where),
              gb_reps(name, "search/" + tree), gb_reps(name, "search/" + tree, "bare_ms"),
              "ms", "bare readdir loop", "≤ 1.3 × bare", 1.3)
    t.add("first search of a fresh process, %s%s" % (big, where),
          gb_reps(first(big), "first_search/" + big),
          gb_reps(first(big), "first_search/" + big, "bare_ms"), "ms", "bare readdir loop",
          "≤ 1.5 × bare", 1.5)
    for tree in ["jpg-10k"] + ([] if quick else ["jpg-1m"]):
        bench = "first_search/" + tree
        paths = gb_reps(first(tree), bench, "path_bytes_per_file")
        files = gb_reps(first(tree), bench, "files")
        label = "%s files listed" % format(int(files[0]), ",") if files else tree
        t.add("memory held for the listing, per file beyond its path, %s%s" % (label, where),
              gb_reps(first(tree), bench, "held_bytes_per_file"), paths, "B",
              "path bytes per file", "≤ 32 B", 32, ratio_goal=False)
        t.add("peak memory of the first search, per file beyond its path, %s%s" % (label, where),
              gb_reps(first(tree), bench, "peak_bytes_per_file"), paths, "B",
              "path bytes per file", "≤ 32 B", 32, ratio_goal=False)
    name = qpa + "-window-big"
    files = gb_reps(name, "select_all/" + big, "files")
    t.add("select all, %s entries, with the repaint%s" % (format(int(files[0]), ",")
                                                          if files else "?", where),
          gb_reps(name, "select_all/" + big), gb_reps(name, "select_all/" + big, "search_ms"),
          "ms", "the search that listed them", "≤ 0.1 × search", 0.1)
    for tree, label in (("rename-100x1000", "100,000 files in 100 folders"),
                        ("flat-100k", "100,000 files in one folder")):
        name = qpa + "-window-rename"
        t.add("rename run through the window, %s%s" % (label, where),
              gb_reps(name, "rename/" + tree), gb_reps(name, "rename/" + tree, "bare_ms"), "ms",
              "bare renameat2 loop", "≤ 1.5 × bare", 1.5)
    for tree, label in (("tree-100k", "34,000 files in 1,000 folders"),
                        ("rename-100x1000", "100,000 files in 100 folders"),
                        ("flat-100k", "100,000 files in one folder")):
        name = qpa + "-window-preview"
        t.add("preview of every listed file, trigger to painted window, %s%s" % (label, where),
              gb_reps(name, "preview/" + tree), gb_reps(name, "preview/" + tree, "search_ms"),
              "ms", "the search that listed them", "≤ 1.0 × search", 1.0)
    gaps = [("search " + big, qpa + "-window-big", "search/" + big)]
    gaps += [("rename " + tree, qpa + "-window-rename", "rename/" + tree)
             for tree in ("rename-100x1000", "flat-100k")]
    for label, name, benchmark in gaps:
        t.add("longest gap in event handling, %s%s" % (label, where),
              gb_reps(name, benchmark, "max_gap_ms"), gb_reps(name, benchmark, "idle_gap_ms"),
              "ms", "idle window, as long", "≤ 20 ms", 20, ratio_goal=False)
        # The same gap counted in processor time: what is left when the machine is busy with
        # other work and takes the processor away.
        t.add("  the most processor time the run used within one gap%s" % where,
              gb_reps(name, benchmark, "max_gap_cpu_ms"), gb_reps(name, benchmark, "idle_gap_ms"),
              "ms", "idle window, as long (wall)", "≤ 20 ms", 20, ratio_goal=False)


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
    platform_pass("offscreen", big, reps, quick, os.environ, startup_only)
    with XServer() as x:
        log("X11 platform (%s, Xvfb and a session bus started once)" % x.env["DISPLAY"])
        platform_pass("xcb", big, reps, quick, x.env, startup_only)

    table = build_table(big, quick, trees, startup_only)
    load_after = os.getloadavg()
    lines = ["Machine: " + machine(),
             "Load average (1 min) before %.2f, after %.2f; %s mode, %s; %.0f s. Every anchor "
             "was measured in the same repetitions as its figure." % (
                 load_before[0], load_after[0], mode,
                 "%d start-ups of each program" % startup_runs(quick) if startup_only
                 else "%d repetitions" % reps, time.monotonic() - started),
             "", table.markdown()]
    with open(os.path.join(OUT, "table.md"), "w") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
