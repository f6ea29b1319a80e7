#!/usr/bin/env python3
"""Runs every benchmark of trimel and writes docs/benchmarks.md and the plot
docs/benchmark-pager.png.

Each figure is the median of --runs runs (five unless told), after one
warm-up run that is thrown away, with the min and max beside it. A ratio is
taken pair by pair, the two sides measured one right after the other in the
same run, and the median of those ratios is given.

    python3 bench/run.py [--build build] [--runs 5] [--quick]

--quick shortens the waits, for trying the driver out; its figures are not
for the report.
"""
import argparse
import datetime
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LENGTHS = [100, 1000, 10000, 32767]
ARTICLE_SIZES = [1_000, 10_000_000, 100_000_000]
KEYS = [("end", "End"), ("page_up", "Page Up")]
LESS_RATIO_GOAL = 1.5    # a Page Up at 32,767 lines against less -R in the same terminal
FLOOR_RATIO_GOAL = 1.5   # the in-process refill against read() plus one pass
MENU_MOVE_GOAL_BYTES = 400
FADE_LEVELS = 64
FADE_WAIT_MS = 10
FADE_TOLERANCE = 0.01
SILENT_GOAL_PERCENT = 0.1
MEMORY_FLAT = 0.02
PRIVATE_GOAL_KB = 2048
START_GOAL_MS = 5
START_FLOOR_RATIO = 2.5
PAGE_FIRST_FRAME_GOAL_MS = 150
PAGE_BYTES_GOAL = 500 * 1024       # the reader's .wasm and .js
PAGE_COMPRESSED_GOAL = 200 * 1024  # the same, compressed as a server sends them
PAGE_REST_GOAL_PERCENT = 1.0       # of a core above a blank page
PAGE_REST_SECONDS = 10
SHELF_PAINT_GOAL_MS = 100            # the shelf page's first paint on 127.0.0.1
SHELF_BYTES_GOAL = 200 * 1024        # fetched before it
SHELF_DEEP_LINK_GOAL_MS = 300        # an article's first frame from a deep link
SHELF_SEARCH_GOAL_MS = 20            # a search over the 50 issues, in the page
SHELF_INDEX_GOAL = 0.30              # the compressed search index against the issues' text
SHELF_SLOW_GOAL_MS = 3000            # an issue's first frame at 400 kbit/s and 400 ms, compressed
SHELF_ISSUES = 50                    # the bench's shelf, on the page and in a terminal
AUDIO_BYTES_PER_SECOND = 44100 * 2 * 2  # 44.1 kHz, 16-bit, stereo
PEER_AUDIO = ["-f", "44100", "--stereo", "--16bit", "-q"]
CORES = [("music", "nuked", "Nuked OPL3 (the default)"), ("woody", "woody", "Woody OPL (--synth=woody)")]
LINK_RATES = [0, 10_000_000, 1_000_000, 115_200]  # bits a second; 0: as fast as the terminal reads
LINK_TERMINALS = [("24bit", "answers", "24-bit, palette answered"), ("24bit", "silent", "24-bit, no answer"),
                  ("256", "answers", "256 colours, palette answered"), ("256", "silent", "256 colours, no answer")]
LINK_CHANGE_MS = 1270     # cover -> menu, two fades, as fast as the terminal reads
LINK_TOLERANCE = 0.05     # at 10 and 1 Mbit/s
LINK_SLOW_GOAL_MS = 2000  # at 115,200 bit/s
LINK_BYTES_GOAL = 1.2     # bytes of the change against the palette minimum, where the palette is answered
PASTE_BYTES = 100_000     # letters pasted at the menu, which it ignores
PASTE_MODES = [("256", "256 colours"), ("24bit", "24-bit")]


def rate_name(bits):
    if bits == 0:
        return "as it comes"
    if bits >= 1_000_000:
        return f"{bits // 1_000_000} Mbit/s"
    return f"{bits:,} bit/s"


def make_shelf(build, folder):
    """The bench's shelf in folder: the bundled issue SHELF_ISSUES times, unpacked
    with trimel-pack and packed again, each with an About section of its own
    (PHOSPHOR N, number N, a month of its own) and the word plantedNword
    planted in its Guest interview; phosphor-N.dat, N from 1."""
    pack = os.path.join(build, "trimel-pack")
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="trimel-bench-sources-") as sources:
        said = subprocess.run([pack, "--unpack", os.path.join(build, "magazine", "trimel.dat"), sources],
                              check=True, capture_output=True, text=True).stdout
        # Its own About.txt is written over for each issue below, and named first there.
        order = [name for name in re.search(r"trimel-pack -o trimel\.dat (.*)", said).group(1).split()
                 if name != "About.txt"]
        guest_file = os.path.join(sources, "Guest.txt")
        with open(guest_file, encoding="utf-8", newline="") as f:
            guest = f.read()
        for n in range(1, SHELF_ISSUES + 1):
            month = f"{2023 + (n - 1) // 12}-{(n - 1) % 12 + 1:02d}"
            with open(os.path.join(sources, "About.txt"), "w", encoding="utf-8", newline="") as f:
                f.write(f"Title: PHOSPHOR {n}\nNumber: {n}\nDate: {month}\nSummary: Issue {n} of the bench's shelf.\n")
            with open(guest_file, "w", encoding="utf-8", newline="") as f:
                f.write(f"{guest}\n  The word of this issue is planted{n}word.\n")
            subprocess.run([pack, "-o", os.path.join(folder, f"phosphor-{n}.dat"), "About.txt"] + order, cwd=sources,
                           check=True, capture_output=True)


# ----------------------------------------------------------------- figures

class Spread:
    """Median, min and max of the runs of one figure."""

    def __init__(self, values):
        self.values = list(values)
        self.median = statistics.median(self.values)
        self.min = min(self.values)
        self.max = max(self.values)

    def show(self, digits=0, unit=""):
        return f"{fmt(self.median, digits)}{unit} ({fmt(self.min, digits)}–{fmt(self.max, digits)})"


def fmt(value, digits=0):
    if digits == 0:
        return f"{value:,.0f}"
    return f"{value:,.{digits}f}"


def spread_of(runs, key):
    return Spread(r[key] for r in runs)


def ratio_of(runs, top, bottom):
    return Spread(r[top] / r[bottom] for r in runs)


def met(ok):
    return "yes" if ok else "**no**"


# ----------------------------------------------------------------- running

class Bench:
    def __init__(self, build, runs, quick, before=None, before_label=None, web_page=None):
        self.build = os.path.abspath(build)
        self.web_page = os.path.abspath(web_page) if web_page else None
        self.before = os.path.abspath(before) if before else None
        self.before_label = before_label
        self.runs = runs
        self.quick = quick
        self.loads = []

    def tool(self, name):
        return os.path.join(self.build, "bench", name)

    def note_load(self, group):
        with open("/proc/loadavg") as f:
            load = f.read().split()[:4]
        for i, (earlier, _) in enumerate(self.loads):
            if earlier == group or earlier.startswith(f"{group} (measured again"):  # its load is the new one
                self.loads[i] = (f"{group} (measured again, {time.strftime('%H:%M')})", load)
                return
        self.loads.append((group, load))

    def json_run(self, args, env=None, timeout=300):
        full_env = dict(os.environ)
        full_env.update(env or {})
        done = subprocess.run(args, capture_output=True, text=True, env=full_env, timeout=timeout)
        if done.returncode != 0:
            sys.exit(f"bench: {' '.join(args)} failed:\n{done.stderr}")
        text = done.stdout.strip()
        return json.loads(text if text.startswith("{\n") else text.splitlines()[-1])

    def repeated(self, once, label):
        """One warm-up, then self.runs measured runs of once()."""
        print(f"  {label}: warm-up", flush=True)
        once(True)
        runs = []
        for i in range(self.runs):
            print(f"  {label}: run {i + 1}/{self.runs}", flush=True)
            runs.append(once(False))
        return runs

    # 1. The pager in process ----------------------------------------------
    def pager_in_process(self):
        self.note_load("pager in process")
        min_time = "0.1" if self.quick else "0.5"

        def once(_warm):
            out = self.json_run([self.tool("pager_bench"), "--benchmark_format=json",
                                 f"--benchmark_min_time={min_time}"])
            # Manual time: the thread's CPU clock around each key, in microseconds.
            us = {b["name"].replace("/manual_time", ""): b["real_time"] for b in out["benchmarks"]}
            run = {}
            for key, _ in KEYS:
                for n in LENGTHS:
                    run[f"{key}{n}"] = us[f"PagerKey/{key}/{n}"]
                    run[f"limit_{key}{n}"] = us[f"OnePassLimit/{key}/{n}"]
                    run[f"floor_{key}{n}"] = us[f"ReadFloor/{key}/{n}"]
            n = LENGTHS[-1]
            for what in ["PagerKey", "OnePassLimit", "ReadFloor"]:
                run[f"gap_{what}"] = us[f"{what}/page_up_after_gap/{n}/iterations:12"]
            return run

        return self.repeated(once, "pager in process")

    # 1. The key script in the terminal ------------------------------------
    def pager_in_terminal(self):
        self.note_load("pager in the terminal")
        results = {}
        for n in LENGTHS:
            def once(_warm, n=n):
                trimel = self.json_run([self.tool("pty_bench"), "script", "trimel", str(n)])
                less = self.json_run([self.tool("pty_bench"), "script", "less", str(n)])
                if trimel["top_row"] != less["top_row"] or trimel["end_row"] != less["end_row"]:
                    sys.exit(f"bench: trimel and less stopped at different lines: "
                             f"{trimel['top_row']} / {less['top_row']}")
                return {"trimel": trimel["cpu_ms"], "less": less["cpu_ms"],
                        "trimel_keys": trimel["keys_cpu_ms"], "less_keys": less["keys_cpu_ms"],
                        "keys": trimel["keys"], "top_row": trimel["top_row"],
                        "trimel_end": trimel["end_cpu_ms"] * 1e3, "less_end": less["end_cpu_ms"] * 1e3,
                        "trimel_page_up": trimel["page_up_cpu_ms"] / trimel["page_ups"] * 1e3,
                        "less_page_up": less["page_up_cpu_ms"] / less["page_ups"] * 1e3,
                        "trimel_up": trimel["up_cpu_ms"] / trimel["line_keys"] * 1e3,
                        "less_up": less["up_cpu_ms"] / less["line_keys"] * 1e3,
                        "trimel_down": trimel["down_cpu_ms"] / trimel["line_keys"] * 1e3,
                        "less_down": less["down_cpu_ms"] / less["line_keys"] * 1e3}
            results[n] = self.repeated(once, f"key script, {n} lines")
        return results

    # 2. Bytes on the terminal ---------------------------------------------
    def issues(self):
        """The magazines for the bytes and the fades: the bundled issue when
        the build has packed it, and the benchmark issue."""
        bundled = os.path.join(self.build, "magazine", "trimel.dat")
        found = [("the bundled issue", bundled)] if os.path.exists(bundled) else []
        return found + [("the benchmark issue", "synthetic")]

    def bytes_written(self):
        self.note_load("bytes written")
        results = {}
        for label, magazine in self.issues():
            results[label] = self.repeated(
                lambda _w, m=magazine: self.json_run([self.tool("pty_bench"), "bytes", m]), f"bytes, {label}")
        return results

    # 3. Fade timing -------------------------------------------------------
    def fade(self):
        self.note_load("fade timing")
        label, magazine = self.issues()[0]
        runs = self.repeated(lambda _w: self.json_run([self.tool("pty_bench"), "fade", magazine]), "fade timing")
        return label, runs

    # 4. CPU at rest -------------------------------------------------------
    def export_tunes(self, folder):
        tunes_tool = os.path.join(self.build, "trimel-tunes")
        if not os.path.exists(tunes_tool):
            return []
        tunes = []
        for i in range(5):
            path = os.path.join(folder, f"tune{i}.hsc")
            subprocess.run([tunes_tool, "export", str(i), path], check=True, capture_output=True)
            tunes.append(path)
        return tunes

    def peer_render(self, tune, folder, seconds, core):
        """adplay's disk writer, as fast as it goes, for about `seconds`:
        its CPU for each 10 s of the audio it wrote."""
        wav = os.path.join(folder, "peer.wav")
        child = subprocess.Popen(["adplay", "-O", "disk", "-d", wav, "-e", core] + PEER_AUDIO + [tune],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        # Not child.send_signal, which would reap a writer that has finished
        # the whole tune already, and its usage with it.
        os.kill(child.pid, signal.SIGTERM)
        _, _, usage = os.wait4(child.pid, 0)
        child.returncode = 0
        audio_s = max(os.path.getsize(wav) - 44, 0) / AUDIO_BYTES_PER_SECOND
        os.remove(wav)
        cpu_ms = (usage.ru_utime + usage.ru_stime) * 1e3
        return 100 * cpu_ms / (audio_s * 1000)  # % of a core, were it paced to real time

    def own_render(self, number, folder, seconds):
        """trimel-tunes render: the reader's own renderer (the same player and
        emulator as the audio callback) to a file as fast as it goes, for
        `seconds` of audio; % of a core, were it paced to real time."""
        wav = os.path.join(folder, "own.wav")
        child = subprocess.Popen([os.path.join(self.build, "trimel-tunes"), "render", str(number), wav,
                                  str(seconds)], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = 0
        if status != 0:
            sys.exit("bench: trimel-tunes render failed")
        os.remove(wav)
        return 100 * (usage.ru_utime + usage.ru_stime) / seconds

    def at_rest(self):
        self.note_load("CPU at rest")
        folder = tempfile.mkdtemp(prefix="trimel-bench-")
        tunes = self.export_tunes(folder)
        counter = {"run": 0}

        def once(warm):
            seconds = 2 if (warm or self.quick) else 10
            run = {}
            silent = self.json_run([self.tool("pty_bench"), "idle", "silent", str(seconds)])
            run["silent"] = silent["core_percent"]
            run["silent_ms"] = silent["cpu_ms"]
            run["silent_bytes"] = silent["bytes_written"]
            if tunes:
                number = counter["run"] % len(tunes)
                tune = tunes[number]
                counter["run"] += 1
                for mode, core, _ in CORES:
                    music = self.json_run([self.tool("pty_bench"), "idle", mode, str(seconds)])
                    run[mode] = music["core_percent"]
                    run[f"{mode}_bytes"] = music["bytes_written"]
                    paced = self.json_run([self.tool("pty_bench"), "peer-idle", str(seconds), "/usr/bin/adplay",
                                           "-O", "sdl", "-e", core] + PEER_AUDIO + [tune],
                                          env={"SDL_AUDIODRIVER": "dummy"})
                    run[f"peer_sdl_{mode}"] = paced["core_percent"]
                    run[f"peer_disk_{mode}"] = self.peer_render(tune, folder, 1, core)
                run["own_render"] = self.own_render(number, folder, 60)
            return run

        runs = self.repeated(once, "CPU at rest")
        for t in tunes:
            os.remove(t)
        os.rmdir(folder)
        return runs, bool(tunes)

    # 5. Memory ------------------------------------------------------------
    def memory(self):
        self.note_load("memory")
        results = {}
        for mode in ["silent", "music"]:
            for size in ARTICLE_SIZES:
                results[f"{mode}{size}"] = self.repeated(
                    lambda _w, size=size, mode=mode: self.json_run([self.tool("pty_bench"), "memory", str(size),
                                                                   mode]),
                    f"memory, {mode}, {size:,} bytes")
        return results

    # 8. Over a slow link --------------------------------------------------
    def link(self, whos=("after", "before", "ssh")):
        """Cover -> menu in a terminal that takes the output at each rate, for
        this build, over SSH where a server can be started, and, when given,
        the build before the change."""
        self.note_load("over a slow link")
        magazine = self.issues()[0][1]
        runs = max(3, self.runs // 2)
        results = {}
        over_ssh = os.geteuid() == 0 and os.path.exists("/usr/sbin/sshd") and os.path.exists("/usr/bin/ssh")
        for who, program in [("after", None), ("before", self.before), ("ssh", None)]:
            if who not in whos or (who == "before" and not program) or (who == "ssh" and not over_ssh):
                continue
            env = {"BENCH_TRIMEL": program} if program else {}
            for mode, answers, _ in LINK_TERMINALS:
                args = [self.tool("pty_bench"), "link-ssh" if who == "ssh" else "link", mode, answers,
                        magazine] + [str(r) for r in LINK_RATES]
                label = f"link, {who}, {mode} {answers}"
                print(f"  {label}: warm-up", flush=True)
                self.json_run(args, env=env, timeout=900)
                found = []
                for i in range(runs):
                    print(f"  {label}: run {i + 1}/{runs}", flush=True)
                    found.append(self.json_run(args, env=env, timeout=900))
                results[f"{who} {mode} {answers}"] = found
        if self.before:
            results["before_program"] = self.before_label or self.before
        return results

    # 9. A pasted flood ----------------------------------------------------
    def paste(self, whos=("after", "before")):
        """PASTE_BYTES letters pasted at the menu, then Down: the CPU each
        ignored key costs and how long Down waits, for this build and, when
        given, the build before the change."""
        self.note_load("a pasted flood")
        results = {}
        for who, program in [("after", None), ("before", self.before)]:
            if who not in whos or (who == "before" and not program):
                continue
            env = {"BENCH_TRIMEL": program} if program else {}
            for mode, _ in PASTE_MODES:
                results[f"{who} {mode}"] = self.repeated(
                    lambda _w, mode=mode, env=env: self.json_run(
                        [self.tool("pty_bench"), "paste", self.issues()[0][1], str(PASTE_BYTES), mode], env=env,
                        timeout=900),
                    f"paste, {who}, {mode}")
        if self.before:
            results["before_program"] = self.before_label or self.before
        return results

    # 6. Start -------------------------------------------------------------
    # 7. The page in a browser ----------------------------------------------
    def web(self):
        """The bundled issue's page from trimel-web, served on 127.0.0.1, in headless Chromium."""
        self.note_load("the page")
        with tempfile.TemporaryDirectory() as folder:
            site = os.path.join(folder, "site")
            subprocess.run([os.path.join(self.build, "trimel-web"), "--page", self.web_page, "--title", "PHOSPHOR 9",
                            os.path.join(self.build, "magazine", "trimel.dat"), site], check=True,
                           capture_output=True)
            script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_bench.mjs")
            env = {"TRIMEL_BUILD": self.build, "TRIMEL_WEB_PAGE": self.web_page,
                   "TRIMEL_NODE_MODULES": os.path.join(self.build, "tests", "web", "modules")}
            rest = 2 if self.quick else PAGE_REST_SECONDS
            figures = self.json_run(["node", script, site, str(self.runs), str(rest)], env=env, timeout=3600)
            print("  the shelf of 50 issues", flush=True)
            shelf = os.path.join(folder, "shelf")
            make_shelf(self.build, shelf)
            script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shelf_bench.mjs")
            figures["shelf"] = self.json_run(["node", script, shelf, str(self.runs)], env=env, timeout=3600)
            return figures

    def start(self):
        self.note_load("start")
        runs = max(self.runs, 20)
        modes = ["music", "silent", "empty", "empty-c"]
        results = {mode: [] for mode in modes}
        print(f"  start: warm-up and {runs} runs of each, in turn", flush=True)
        for mode in modes:
            self.json_run([self.tool("pty_bench"), "start", mode])
        for _ in range(runs):
            for mode in modes:
                results[mode].append(self.json_run([self.tool("pty_bench"), "start", mode]))
        return results

    # 10. The shelf in a terminal --------------------------------------------
    def terminal_shelf(self):
        """trimel FOLDER on the bench's shelf, in the pseudo-terminal, and the
        reader alone on one of its issues right after each run."""
        self.note_load("the shelf in a terminal")
        runs = max(self.runs, 10)
        with tempfile.TemporaryDirectory(prefix="trimel-bench-shelf-") as folder:
            make_shelf(self.build, folder)
            print(f"  the shelf in a terminal: warm-up and {runs} runs", flush=True)
            issue = os.path.join(folder, "phosphor-1.dat")

            def once():
                run = self.json_run([self.tool("pty_bench"), "shelf", folder])
                alone = self.json_run([self.tool("pty_bench"), "cover", issue])
                run.update({f"reader_{key}": value for key, value in alone.items()})
                return run

            once()
            return [once() for _ in range(runs)]


# ----------------------------------------------------------------- machine

def machine(build):
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    mem_kb = 0
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemTotal:"):
                mem_kb = int(line.split()[1])

    def first_line(args):
        try:
            return subprocess.run(args, capture_output=True, text=True).stdout.splitlines()[0]
        except (OSError, IndexError):
            return "?"

    return {
        "cpu": model,
        "cores": os.cpu_count(),
        "memory_gib": mem_kb / 1024 / 1024,
        "kernel": os.uname().release,
        "compiler": first_line(["c++", "--version"]),
        "less": first_line(["less", "--version"]),
        "adplay": first_line(["dpkg-query", "-W", "-f=${Package} ${Version}", "adplay"]),
        "shared_objects": shared_objects(os.path.join(build, "trimel")),
    }


def shared_objects(program):
    """The shared objects that the loader maps for the program, itself and the vDSO left out."""
    listed = subprocess.run(["ldd", program], capture_output=True, text=True).stdout.splitlines()
    return sum(1 for line in listed if "vdso" not in line)


# ----------------------------------------------------------------- report

def plot(bench, inproc, terminal, docs):
    data = os.path.join(bench.build, "bench", "pager.dat")
    with open(data, "w") as f:
        for n in LENGTHS:
            key = spread_of(inproc, f"page_up{n}")
            limit = spread_of(inproc, f"limit_page_up{n}")
            floor = spread_of(inproc, f"floor_page_up{n}")
            runs = terminal[n]
            t_key = spread_of(runs, "trimel_page_up")
            l_key = spread_of(runs, "less_page_up")
            f.write(f"{n} {key.median} {key.min} {key.max} {limit.median} {limit.min} {limit.max} "
                    f"{floor.median} {t_key.median} {l_key.median}\n")
    out = os.path.join(docs, "benchmark-pager.png")
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pager-plot.gp")
    subprocess.run(["gnuplot", "-e", f"data='{data}'; out='{out}'", script], check=True)


def web_section(w, web):
    runs = web["runs"]
    sizes = web["sizes"]
    reader = sizes["trimel.wasm"]["bytes"] + sizes["trimel.js"]["bytes"]
    gzip = sizes["trimel.wasm"]["gzip"] + sizes["trimel.js"]["gzip"]
    brotli = sizes["trimel.wasm"]["brotli"] + sizes["trimel.js"]["brotli"]
    cold = spread_of(runs, "first_frame_cold_ms")
    warm = spread_of(runs, "first_frame_warm_ms")
    blank = spread_of(runs, "blank")
    silent = Spread(r["silent"] - r["blank"] for r in runs)
    music = Spread(r["music"] - r["blank"] for r in runs)
    tune = Spread(r["tune_only"] - r["blank"] for r in runs)
    w("## 7. The page in a browser")
    w("")
    w(f"The bundled issue's page as `trimel-web` writes it (`make web`), served by a static server on "
      f"127.0.0.1 (Node's http module, bench/web_bench.mjs), in Debian's headless Chromium ({web['browser']}), "
      f"driven by puppeteer-core; {len(runs)} runs, each of every figure below, one after the other. The first "
      "frame is the page's clock (performance.now(), from the navigation's start) at the reader's first "
      "picture in the canvas. CPU is the browser's whole process tree (browser, renderer, GPU, audio and "
      f"network processes) over {PAGE_REST_SECONDS} s with one tab open, read from /proc, less the same "
      "tree with a blank page; \"at rest in the menu\" is after the first key (Enter on the cover, which also "
      "starts the music), the reader waiting for the next.")
    w("")
    w("| figure | measured | goal | met |")
    w("|---|---|---|---|")
    w(f"| navigation to the first frame, nothing cached | {cold.show(1, ' ms')} | ≤ {PAGE_FIRST_FRAME_GOAL_MS} ms "
      f"| {met(cold.median <= PAGE_FIRST_FRAME_GOAL_MS)} |")
    w(f"| the same, the page's files in the browser's cache | {warm.show(1, ' ms')} | – | – |")
    w(f"| the reader: trimel.wasm + trimel.js | {reader / 1024:.0f} KB ({sizes['trimel.wasm']['bytes'] / 1024:.0f} + "
      f"{sizes['trimel.js']['bytes'] / 1024:.0f}) | ≤ 500 KB | {met(reader <= PAGE_BYTES_GOAL)} |")
    w(f"| the same compressed: gzip -9 / brotli | {gzip / 1024:.0f} KB / {brotli / 1024:.0f} KB | ≤ 200 KB | "
      f"{met(gzip <= PAGE_COMPRESSED_GOAL)} |")
    others = sum(sizes[n]["bytes"] for n in ["page.js", "music.js", "page.css", "index.html"])
    w(f"| the page around it: page.js, music.js, page.css, index.html | {others / 1024:.0f} KB | – | – |")
    w(f"| the bundled issue, trimel.dat | {sizes['trimel.dat']['bytes'] / 1024:.0f} KB "
      f"(gzip {sizes['trimel.dat']['gzip'] / 1024:.0f} KB) | – | – |")
    w(f"| CPU of a blank page | {blank.show(2, ' %')} of a core | – | – |")
    w(f"| at rest in the menu, no music (`?mute`), above the blank page | {silent.show(2, ' %')} | ≤ 1 % "
      f"| {met(silent.median <= PAGE_REST_GOAL_PERCENT)} |")
    w(f"| at rest in the menu with music (tune 2), above the blank page | {music.show(2, ' %')} | ≤ 1 % "
      f"| {met(music.median <= PAGE_REST_GOAL_PERCENT)} |")
    w(f"| tune 2 alone, through the page's player on a page of nothing else, above the blank page | "
      f"{tune.show(2, ' %')} | – | – |")
    for key, label in [("fade_out_ms", "the cover's fade out (to the menu's first frame)"),
                       ("fade_in_ms", "the menu's fade in (to the key wait's frame)")]:
        fade = spread_of(runs, key)
        ok = abs(fade.median - FADE_LEVELS * FADE_WAIT_MS) <= FADE_LEVELS * FADE_WAIT_MS * FADE_TOLERANCE
        w(f"| {label}, 64 levels, a frame each | {fade.show(1, ' ms')} | 640 ms ± 1 % | {met(ok)} |")
    both = spread_of(runs, "both_ms")
    w(f"| both, from the cover's first level to the menu's key wait | {both.show(1, ' ms')} | 1,280 ms ± 1 % | "
      f"{met(abs(both.median - 1280) <= 12.8)} |")
    for mode, label in [("silent", "no music"), ("music", "with music")]:
        w(f"| the tab's memory at rest in the menu, {label}: the renderer's resident set | "
          f"{spread_of(runs, f'{mode}_rss_kb').median / 1024:.1f} MiB | – | – |")
    w(f"| of which the reader's wasm memory / the page's JS heap (Chromium rounds it) | "
      f"{runs[0]['wasm_memory'] / 1048576:.0f} MiB / {spread_of(runs, 'music_js_heap').median / 1e6:.0f} MB | – | – |")
    w("")
    w("The tunes, as the page fetches them: Ogg Opus in pieces of ten seconds (music/web/record_tune.sh, "
      "opusenc aimed at 64 kb/s; it encodes at a variable rate, the last column is what it wrote); a tune's "
      "first piece is all the page fetches to start it, and it holds only the piece playing and the next one "
      "decoded.")
    w("")
    w("| tune | recorded (s) | pieces | all pieces (KB) | largest piece (KB) | kb/s |")
    w("|---:|---:|---:|---:|---:|---:|")
    for t in sizes["tunes"]:
        w(f"| {t['tune']} | {t['seconds']:.1f} | {t['pieces']} | {t['bytes'] / 1024:,.0f} | {t['largest'] / 1024:.0f} | "
          f"{t['bytes'] * 8 / t['seconds'] / 1000:.0f} |")
    w("")


def shelf_section(w, shelf):
    sizes = shelf["sizes"]
    mb = lambda n: f"{n / 1e6:.2f} MB"
    show = lambda f, digits=0, unit="": f"{fmt(f['median'], digits)}{unit} ({fmt(f['min'], digits)}–{fmt(f['max'], digits)})"
    budget = sizes["issues"] + sizes["issue_pages"] + sizes["covers"] + sizes["one_page"] + sizes["shelf_files"]
    index_share = sizes["index_gzip"] / sizes["issues"]
    w(f"### The shelf: {shelf['issues']} issues")
    w("")
    w(f"The bundled issue {shelf['issues']} times, each with an About section of its own and a word planted in its "
      "Guest interview (bench/shelf_bench.mjs), written by one `trimel-web` run "
      f"({shelf['write_seconds']:.1f} s, the covers drawn and every file compressed), served on 127.0.0.1 by Node's "
      "http module, in the same Chromium, cache off; "
      f"{shelf['shelf_paint_ms']['n']} runs of the page figures. The slow link is Chromium's own emulation "
      "(400 kbit/s both ways, 400 ms of latency), the server sending a file's .br to a browser that takes it as "
      "docs/web.md's lines make nginx, Apache or Caddy do, or the files as they are; "
      f"{shelf['slow_compressed_ms']['n']} runs each. A search is timed in the page on every key of "
      f"{shelf['search_count']} prefixes of 30 queries (the planted words, common words, a word in no issue).")
    w("")
    w("| figure | measured | goal | met |")
    w("|---|---|---|---|")
    w(f"| the site, without its compressed copies | {mb(sizes['site'])} | ≤ {mb(budget)}: the issues' files "
      f"({mb(sizes['issues'] + sizes['issue_pages'])}) and covers ({mb(sizes['covers'])}), one issue's page "
      f"({mb(sizes['one_page'])}), the shelf's page with its script and style, feed and search index "
      f"({mb(sizes['shelf_files'])}) "
      f"| {met(sizes['site'] <= budget)} |")
    w(f"| the same with the .gz and .br copies | {mb(sizes['site_with_copies'])} | – | – |")
    w(f"| the search index, plain / gzip / brotli | {mb(sizes['index'])} / {mb(sizes['index_gzip'])} / "
      f"{sizes['index_brotli'] / 1024:.0f} KB | compressed ≤ 30 % of the issues' text ({mb(sizes['issues'])}): "
      f"gzip {index_share * 100:.0f} % | {met(index_share <= SHELF_INDEX_GOAL)} |")
    w(f"| the shelf page's first contentful paint | {show(shelf['shelf_paint_ms'], 1, ' ms')} | ≤ "
      f"{SHELF_PAINT_GOAL_MS} ms | {met(shelf['shelf_paint_ms']['median'] <= SHELF_PAINT_GOAL_MS)} |")
    w(f"| bytes it waits for: the page and what blocks its rendering | {show(shelf['shelf_blocking_bytes'])} | "
      f"≤ 200 KB | {met(shelf['shelf_blocking_bytes']['median'] <= SHELF_BYTES_GOAL)} |")
    w(f"| bytes that arrived before it, the covers in view that raced it included | "
      f"{show(shelf['shelf_bytes_before_paint'])} | – | – |")
    w(f"| covers fetched by the page's load, of {shelf['issues']} (lazy loading, 800 x 600 window) | "
      f"{show(shelf['covers_fetched_at_load'])} | – | – |")
    w(f"| from a deep link (#Guest/40): the article first seen (its fade in's first lit frame) | "
      f"{show(shelf['deep_link_first_lit_ms'], 1, ' ms')} | ≤ {SHELF_DEEP_LINK_GOAL_MS} ms | "
      f"{met((shelf['deep_link_first_lit_ms']['median'] or 1e9) <= SHELF_DEEP_LINK_GOAL_MS)} |")
    w(f"| the same, its fade in done (64 levels of 10 ms) | {show(shelf['deep_link_faded_in_ms'], 1, ' ms')} "
      "| – | – |")
    w(f"| a search over the {shelf['issues']} issues in the page, every key (median, min–max) | "
      f"{show(shelf['search_ms'], 2, ' ms')} | ≤ {SHELF_SEARCH_GOAL_MS} ms | "
      f"{met(shelf['search_ms']['median'] <= SHELF_SEARCH_GOAL_MS)} |")
    w(f"| an issue's first frame over the slow link, compressed | {show(shelf['slow_compressed_ms'], 0, ' ms')} "
      f"| ≤ 3,000 ms | {met(shelf['slow_compressed_ms']['median'] <= SHELF_SLOW_GOAL_MS)} |")
    w(f"| the same, the files as they are | {show(shelf['slow_plain_ms'], 0, ' ms')} | – | – |")
    w("")


def terminal_shelf_section(w, shelf, start=None):
    """The shelf in a terminal, beside the reader's own start: on the same
    issue in the same run, and section 6's where that was measured."""
    between = lambda later, earlier: Spread(r[later] - r[earlier] for r in shelf)
    reader = Spread(r["first_frame_ms"] for r in start["silent"]) if start else None
    empty = Spread(r["first_output_ms"] for r in start["empty"]) if start else None
    moves = shelf[0]["moves"]
    first = spread_of(shelf, "first_frame_ms")
    faded = spread_of(shelf, "faded_in_ms")
    own_first = spread_of(shelf, "reader_first_frame_ms")
    own_cover = spread_of(shelf, "reader_cover_ms")
    switch = between("open_first_frame_ms", "open_left_ms")
    switch_cover = between("open_cover_ms", "open_left_ms")
    back = between("back_first_frame_ms", "end_left_ms")
    w("## 10. The shelf in a terminal")
    w("")
    w(f"`trimel FOLDER` on a folder of {SHELF_ISSUES} issues: the bundled issue unpacked and packed again with "
      "`trimel-pack`, each with an About section of its own (title, number, a month each, a summary) and a word "
      "planted in its Guest interview, as for the page's shelf above (bench/run.py, make_shelf). In the "
      "pseudo-terminal of the other figures (bench/pty_bench.cpp `shelf`, libvterm as the terminal, 80 × 25, "
      "24-bit colour), started through the same exec shim, without an audio device (SDL_AUDIODRIVER=none); "
      f"{len(shelf)} runs after a warm-up, each: the start, {moves} Downs on the shelf, Enter on the issue under "
      f"the bar, Enter on its cover, {moves} Downs in its menu, leave, Enter on the cover once more (the issue's "
      "end), Esc; and right after it, for the pair, the reader started alone on one of the issues "
      "(`trimel FOLDER/phosphor-1.dat`, `pty_bench cover`) to its cover. Times are the harness's reading of the "
      "terminal, from just before fork and exec or from the key's write: a screen's **first frame** is its "
      "process's first (it clears the screen, `ESC [ 2 J`: the rule of section 6); **faded in** is the last "
      "frame of the shelf's fade in (64 levels of 10 ms), the list at full brightness, its first complete frame; "
      "**the cover drawn** is the cover's text on the screen, drawn black before its fade in; a process "
      "**gives the terminal back** with its last bytes (the main screen again). The shelf shows its screen in "
      "a process of its own and each issue in another, both forked by the shelf's process, with no exec.")
    w("")
    w("| figure | measured (ms) | beside it (ms) | goal | met? |")
    w("|---|---|---|---|---|")
    if reader:
        ok = first.median <= START_GOAL_MS and first.median / empty.median <= START_FLOOR_RATIO
        w(f"| start to the shelf's first frame, the list drawn | {first.show(2)} | the reader's start to its first "
          f"frame, no audio device (section 6): {reader.show(2)}; the reader alone on an issue of the shelf: "
          f"{own_first.show(2)}; the shelf {first.median / empty.median:.2f} × the empty program linked like the "
          f"reader (medians) | the start's: within 5 ms and 2.5 × that floor | {met(ok)} |")
    else:
        w(f"| start to the shelf's first frame, the list drawn | {first.show(2)} | the reader alone on an issue of "
          f"the shelf: {own_first.show(2)} | the start's: within 5 ms (its floor was not measured) | "
          f"{met(first.median <= START_GOAL_MS)} |")
    w(f"| start to the shelf faded in: its first complete frame | {faded.show(1)} | of it the fade in "
      f"{between('faded_in_ms', 'first_frame_ms').show(1)}, {spread_of(shelf, 'fade_in_frames').show(0)} frames | – "
      "| – |")
    move = spread_of(shelf, "down_bytes_max")
    w(f"| a Down on the shelf, to its frame's end (mean of a run's {moves}; the slowest of all) | "
      f"{spread_of(shelf, 'down_ms_mean').show(2)}; {spread_of(shelf, 'down_ms_max').max:.2f} | a Down in the "
      f"issue's menu, the same run: {spread_of(shelf, 'menu_down_ms_mean').show(2)}; the shelf's "
      f"{ratio_of(shelf, 'down_ms_mean', 'menu_down_ms_mean').show(2, ' ×')} | none for a key's time | – |")
    w(f"| bytes of a Down on the shelf (mean; the largest of all) | {spread_of(shelf, 'down_bytes_mean').show(0)}; "
      f"{move.max:.0f} | a Down in the menu: {spread_of(shelf, 'menu_down_bytes_mean').show(0)} | the menu "
      f"move's: under {MENU_MOVE_GOAL_BYTES} bytes | {met(move.max < MENU_MOVE_GOAL_BYTES)} |")
    w(f"| Enter on an issue to the shelf giving the terminal back (its fade out) | "
      f"{spread_of(shelf, 'open_left_ms').show(1)} | 64 levels of 10 ms: 640 | – | – |")
    w(f"| Enter to the issue's first frame | {spread_of(shelf, 'open_first_frame_ms').show(1)} | of it after the "
      f"shelf gave the terminal back {switch.show(2)}; the reader alone, exec to it: {own_first.show(2)} | – | – |")
    w(f"| Enter to the issue's cover drawn | {spread_of(shelf, 'open_cover_ms').show(1)} | of it after the shelf "
      f"gave the terminal back {switch_cover.show(1)}; the reader alone, exec to its cover: {own_cover.show(1)} | "
      "– | – |")
    w(f"| the issue's end (Enter on its cover) to its giving the terminal back | "
      f"{spread_of(shelf, 'end_left_ms').show(1)} | the cover's fade out, 64 levels of 10 ms: 640 | – | – |")
    w(f"| the issue's end to the shelf's first frame, the list drawn | "
      f"{spread_of(shelf, 'back_first_frame_ms').show(1)} | of it after the issue gave the terminal back "
      f"{back.show(2)}; the shelf's own start to it {first.show(2)} | – | – |")
    w(f"| the issue's end to the shelf faded in | {spread_of(shelf, 'back_faded_in_ms').show(1)} | – | – | – |")
    w("")
    adds = Spread(r["open_cover_ms"] - r["reader_cover_ms"] for r in shelf)
    w(f"What the shelf adds. To the start: its first frame {first.median:.2f} ms after the exec against the "
      f"reader's {own_first.median:.2f} ms on one of its issues; before that frame the shelf reads the folder "
      f"twice (once to know it is a shelf, once to list it, reading at most the first 64 KiB of each of the "
      f"{SHELF_ISSUES} files each time) and forks the screen's process. The list comes in that first frame, "
      f"black (on the screen {between('drawn_ms', 'first_frame_ms').median:.2f} ms after its clear, as the "
      f"terminal read it), and "
      f"stands at full brightness {faded.median:.0f} ms after the start, the fade in nearly all of it. To an "
      f"issue: Enter to its cover drawn takes {adds.median:.0f} ms more than the reader's own start to its "
      f"cover, pair by pair ({adds.show(0, ' ms')}): nearly all of it the shelf's fade out (the issue, forked "
      f"without an exec, has its first frame {switch.median:.2f} ms after the shelf gave the terminal back, "
      f"the reader alone {own_first.median:.2f} ms after its exec). The rest is the reader's own: its first "
      f"frame, then the cover's pager fades out the screen before it, as at every start (a blank screen there, "
      f"yet 64 levels of 10 ms), and draws the cover, {own_cover.median:.0f} ms after the exec when started "
      f"alone; so an issue opened from the shelf shows two fade outs back to back, the second of nothing. Back "
      f"from the issue (its cover's fade out, then its end), the shelf reads the folder again and shows its "
      f"first frame {back.median:.2f} ms after the issue has gone. The design sets no goal for the shelf; the "
      "table holds it to the start's goal and to the menu move's.")
    w("")

def terminal_shelf_headline(shelf):
    return (f"The shelf in a terminal, {SHELF_ISSUES} issues: first frame "
            f"{spread_of(shelf, 'first_frame_ms').median:.2f} ms after the exec, faded in at "
            f"{spread_of(shelf, 'faded_in_ms').median:.0f} ms; a Down "
            f"{spread_of(shelf, 'down_ms_mean').median:.2f} ms to its frame's end "
            f"({spread_of(shelf, 'down_bytes_mean').median:.0f} bytes); Enter to the issue's cover "
            f"{spread_of(shelf, 'open_cover_ms').median:.0f} ms (its fade out "
            f"{spread_of(shelf, 'open_left_ms').median:.0f} ms of it; the reader alone, exec to its cover "
            f"{spread_of(shelf, 'reader_cover_ms').median:.0f} ms); the issue's end to the shelf's first frame "
            f"{spread_of(shelf, 'back_first_frame_ms').median:.0f} ms (the cover's fade out "
            f"{spread_of(shelf, 'end_left_ms').median:.0f} ms of it).")


def web_headline(web):
    runs = web["runs"]
    sizes = web["sizes"]
    reader = sizes["trimel.wasm"]["bytes"] + sizes["trimel.js"]["bytes"]
    gzip = sizes["trimel.wasm"]["gzip"] + sizes["trimel.js"]["gzip"]
    silent = statistics.median(r["silent"] - r["blank"] for r in runs)
    music = statistics.median(r["music"] - r["blank"] for r in runs)
    tune = statistics.median(r["tune_only"] - r["blank"] for r in runs)
    return (f"The page: first frame {spread_of(runs, 'first_frame_cold_ms').median:.0f} ms after navigation on "
            f"127.0.0.1 ({spread_of(runs, 'first_frame_warm_ms').median:.0f} ms cached; goal 150 ms); the reader "
            f"{reader / 1024:.0f} KB, {gzip / 1024:.0f} KB gzipped (goals 500 and 200 KB); at rest in the menu "
            f"{silent:.2f} % of a core above a blank page without music, {music:.2f} % with it (the tune alone "
            f"{tune:.2f} %; goal 1 %); fades {spread_of(runs, 'fade_out_ms').median:.1f} and "
            f"{spread_of(runs, 'fade_in_ms').median:.1f} ms.")


def report(bench, info, inproc, terminal, written, fades, rest, have_music, memory, start, link=None, web=None,
           paste=None, shelf_terminal=None):
    lines = []
    w = lines.append
    n_max = LENGTHS[-1]

    w("# Benchmarks")
    w("")
    w(f"Written by `make bench` (bench/run.py) on {datetime.date.today().isoformat()}. Every figure is the "
      f"median of {bench.runs} runs after one warm-up run, with the min and max of those runs in brackets. "
      "A ratio is taken pair by pair, both sides measured one right after the other in the same run, "
      "and the median (min–max) of those ratios is given. CPU is user + system time.")
    w("")
    w("## The machine and its load")
    w("")
    w(f"- {info['cpu']}, {info['cores']} cores, {info['memory_gib']:.0f} GiB, Linux {info['kernel']}; "
      f"{info['compiler']}, the default build (RelWithDebInfo, -O2).")
    w(f"- Peers: {info['less']}; {info['adplay']} (Debian's adplay).")
    w("- A shared development machine: other work may have run beside the benchmarks. The load average "
      "(1, 5, 15 minutes, and running/total tasks) at the start of each group:")
    w("")
    w("| group | load average | tasks |")
    w("|---|---|---|")
    for group, load in bench.loads:
        w(f"| {group} | {' '.join(load[:3])} | {load[3]} |")
    w("")
    busiest = max(float(load[0]) for _, load in bench.loads)
    if busiest < 1.5:
        w(f"The machine was close to idle: at most {busiest:.1f} of the {info['cores']} cores busy on the "
          f"1-minute average, the benchmarks' own processes included.")
    else:
        w(f"At most {busiest:.1f} of the {info['cores']} cores were busy on the 1-minute average: the runs had "
          f"a core to themselves but shared caches and memory bandwidth with that other work, which widens "
          f"the min–max spread.")
    w("")

    # 1 ------------------------------------------------------------------
    w("## 1. Pager: cost per key against text length")
    w("")
    w("Texts of 100 to 32,767 lines of 80 bytes (78 characters and CR LF, so that no line wraps). By design "
      "every key rereads the file from its top (no index, 30 lines kept), so a key at the end of a "
      "32,767-line text passes about 2.6 MB. **In process**: the real `ArticlePager` over the in-memory "
      "console (Google Benchmark, bench/pager_bench.cpp); the keys alternate End and Page Up at the end of "
      "the text, so that every key is a refill there: End reads all N lines, the Page Up behind it N − 24. "
      "Each kind is timed apart, on the thread's CPU clock from the key's hand-out to the next key read: "
      "reopen, the lines above the window passed, the 24 of the window read, the 24 rows redrawn, the frame. "
      "No audio device and no terminal: the reader's own work only. Beside it, the limits of any reader that "
      "rereads its file: **one pass** over the same bytes already in memory (their CRs counted sixteen bytes "
      "a step), and the **read() floor**: open, read() in the text file's 64 KB buffers up to the key's last "
      "line and that pass over each buffer, close. Hot: key after key.")
    w("")
    w("| lines | key | pager (µs) | one pass (µs) | read() floor (µs) | pager / floor |")
    w("|---:|---|---|---|---|---|")
    for n in LENGTHS:
        for key, name in KEYS:
            w(f"| {n:,} | {name} | {spread_of(inproc, f'{key}{n}').show(1)} | "
              f"{spread_of(inproc, f'limit_{key}{n}').show(1)} | {spread_of(inproc, f'floor_{key}{n}').show(1)} | "
              f"{ratio_of(inproc, f'{key}{n}', f'floor_{key}{n}').show(2)} |")
    w("")
    gap = spread_of(inproc, "gap_PagerKey")
    gap_floor = spread_of(inproc, "gap_ReadFloor")
    gap_limit = spread_of(inproc, "gap_OnePassLimit")
    gap_ratio = ratio_of(inproc, "gap_PagerKey", "gap_ReadFloor")
    w(f"**After an idle gap**: the Page Up at 32,767 lines again, each of 12 keys after a pause of 250 ms (a "
      f"person between two keys: caches and the clock have cooled): pager {gap.show(1, ' µs')}, one pass "
      f"{gap_limit.show(1, ' µs')}, read() floor {gap_floor.show(1, ' µs')}; pager / floor "
      f"{gap_ratio.show(2)}.")
    w("")
    w("**In a terminal**: the whole program in a pseudo-terminal (bench/pty_bench.cpp over the "
      "end-to-end harness, libvterm as the terminal), a fixed key script: open the article (trimel: "
      "from the cover to the menu, Enter; less: `less -R` on the same text), End, 100 × Page Up, End "
      "again, 20 × Up and 20 × Down (the line keys at the end of the text), each key sent once the answer "
      "to the last has gone quiet for 20 ms, then leave (trimel: back to the menu, quit, past the cover). "
      "Both stop on the same lines, which the driver checks. CPU from the process's CPU clock, read before "
      "and after each run of keys; End is apart because for less it is the first read of the whole text: "
      "less keeps a small buffer of the file (64 KB by default) and the file positions of the lines it has "
      "passed, not the whole text, so End reads the text once to its end, and a key near there then reads "
      "back from a position it knows, mostly out of that buffer; for trimel End is a refill like any other. "
      "Whole script: the child's CPU from start to exit, as wait4 reports it; it "
      "holds eleven fades of trimel's, which less has none of. trimel runs without an audio device here "
      "(SDL_AUDIODRIVER=none, so no music thread), so that only the reader is counted; both start "
      "through the same exec shim.")
    w("")
    w("| lines | Page Up: trimel (µs) | less (µs) | ratio | End: trimel (µs) | less (µs) | ratio | "
      "whole script: trimel (ms) | less (ms) |")
    w("|---:|---|---|---|---|---|---|---|---|")
    for n in LENGTHS:
        runs = terminal[n]
        w(f"| {n:,} | {spread_of(runs, 'trimel_page_up').show(0)} | {spread_of(runs, 'less_page_up').show(0)} | "
          f"{ratio_of(runs, 'trimel_page_up', 'less_page_up').show(2)} | {spread_of(runs, 'trimel_end').show(0)} | "
          f"{spread_of(runs, 'less_end').show(0)} | {ratio_of(runs, 'trimel_end', 'less_end').show(2)} | "
          f"{spread_of(runs, 'trimel').show(1)} | {spread_of(runs, 'less').show(1)} |")
    w("")
    w("![CPU per key against text length](benchmark-pager.png)")
    w("")
    w("The line keys, Up and Down at the end of the text, each one line:")
    w("")
    w("| lines | Up: trimel (µs) | less (µs) | ratio | Down: trimel (µs) | less (µs) | ratio |")
    w("|---:|---|---|---|---|---|---|")
    for n in LENGTHS:
        runs = terminal[n]
        w(f"| {n:,} | {spread_of(runs, 'trimel_up').show(0)} | {spread_of(runs, 'less_up').show(0)} | "
          f"{ratio_of(runs, 'trimel_up', 'less_up').show(2)} | {spread_of(runs, 'trimel_down').show(0)} | "
          f"{spread_of(runs, 'less_down').show(0)} | {ratio_of(runs, 'trimel_down', 'less_down').show(2)} |")
    w("")
    line_up = ratio_of(terminal[n_max], "trimel_up", "less_up")
    line_down = ratio_of(terminal[n_max], "trimel_down", "less_down")
    short_up = ratio_of(terminal[LENGTHS[0]], "trimel_up", "less_up")
    w(f"At 32,767 lines a line key costs trimel {line_up.median:.1f} × (Up) and {line_down.median:.1f} × "
      f"(Down) what it costs less: trimel rereads the text from its top for every key, one line or a page, "
      f"as the design has it, where less moves one line from a position it holds. That is the price of the "
      f"design's reread, and it is plain here. At {LENGTHS[0]} lines it is {short_up.median:.1f} × (Up): "
      f"the reopen, the window's 24 rows drawn again and the frame, where less scrolls a line.")
    w("")
    t = terminal[n_max]
    less_ratio = ratio_of(t, "trimel_page_up", "less_page_up")
    hot_ratio = ratio_of(inproc, f"page_up{n_max}", f"floor_page_up{n_max}")
    end_hot_ratio = ratio_of(inproc, f"end{n_max}", f"floor_end{n_max}")
    w("| goal at 32,767 lines | figure | met? |")
    w("|---|---|---|")
    w(f"| a Page Up at most 1.5 × `less -R` in the same terminal | {less_ratio.show(2, ' ×')} | "
      f"{met(less_ratio.median <= LESS_RATIO_GOAL)} |")
    w(f"| the refill at most 1.5 × the read() floor, hot: Page Up | {hot_ratio.show(2, ' ×')} | "
      f"{met(hot_ratio.median <= FLOOR_RATIO_GOAL)} |")
    w(f"| the same, hot: End | {end_hot_ratio.show(2, ' ×')} | {met(end_hot_ratio.median <= FLOOR_RATIO_GOAL)} |")
    w(f"| the same, after an idle gap: Page Up | {gap_ratio.show(2, ' ×')} | "
      f"{met(gap_ratio.median <= FLOOR_RATIO_GOAL)} |")
    w("")
    page_up = spread_of(inproc, f"page_up{n_max}")
    floor = spread_of(inproc, f"floor_page_up{n_max}")
    limit = spread_of(inproc, f"limit_page_up{n_max}")
    less_key = spread_of(t, "less_page_up").median
    w(f"A Page Up at 32,767 lines costs {fmt(page_up.median)} µs in process, hot: the read() floor "
      f"({fmt(floor.median)} µs, most of it the kernel's copy of 2.6 MB out of the page cache, with one pass "
      f"over each 64 KB buffer while it is in the cache) and {fmt(page_up.median - floor.median)} µs more: "
      f"the line skipper's work beyond that pass, the 24 lines of the window read, the redraw and the "
      f"frame. The one pass over the whole text in memory, which no reader that rereads its file can reach, "
      f"costs {fmt(limit.median)} µs. After an idle gap every figure roughly doubles (cold caches, a "
      f"slower clock), the floor as much as the pager.")
    w("")
    w(f"In the terminal each key comes after the answer to the last has been quiet for 20 ms, so every "
      f"key is a key after a gap. trimel's Page Up costs {fmt(spread_of(t, 'trimel_page_up').median)} µs "
      f"there: the refill after a gap (after the 250 ms gap above, {fmt(gap.median)} µs in process) and the "
      f"presenter and the "
      f"terminal's side (reading the key, writing a page of output). less moves a page back from the file "
      f"position it holds, reading what it needs mostly out of its 64 KB buffer, for {fmt(less_key)} µs"
      + ("." if less_ratio.median <= LESS_RATIO_GOAL else
         f"; the goal is missed by {(less_ratio.median / LESS_RATIO_GOAL - 1) * 100:.0f} %. The reread that "
         f"the design asks for is most of it: the read() floor after the 250 ms gap alone is "
         f"{gap_floor.median / less_key:.2f} × less's whole key"
         + (", more than the 1.5 × allowed, so no pager that rereads 2.6 MB with read() on every key can "
            "meet this goal" if gap_floor.median / less_key > LESS_RATIO_GOAL else
            ", which leaves the reader little beyond the reread itself")
         + f"; trimel stands {spread_of(t, 'trimel_page_up').median / gap_floor.median:.2f} × above that "
           f"floor (the presenter, the terminal's side and the key's own wake-up)."))
    w("")

    # 2 ------------------------------------------------------------------
    w("## 2. Bytes written to the terminal")
    w("")
    w("The real program in the pseudo-terminal. Bytes: everything the program wrote between the key (or "
      "event) and the quiet after its frame. Cells: those whose glyph or colours differ in the terminal "
      "emulator before and after. Per run, 15 menu moves (once round the ring), the 63 levels of the menu "
      "screen's fade out that reach the terminal when an article opens, and 10 page flips in that "
      "article (\"=Sound=\", two entries below the bar); the full repaint is the one that follows a "
      "resize of the terminal, of the menu screen: 80 × 25 = 2,000 cells written, after a clear. "
      "24-bit colour (COLORTERM=truecolor), the costliest colour mode. Two issues: the bundled one "
      "(magazine/, its menu screen a full coloured picture) and the benchmark issue of "
      "bench/bench_texts.cpp (a banner on blue, frames of box-drawing glyphs, prose with headings and "
      "highlighted words).")
    w("")
    move_ok = True
    fade_ok = True
    goal_rows = []
    for label, runs in written.items():
        w(f"On {label}:")
        w("")
        w("| figure | bytes (mean per event) | bytes, largest event | cells changed (mean) | bytes per cell |")
        w("|---|---|---|---|---|")
        for row, name in [("menu move", "menu_move"), ("page flip", "page_flip"), ("fade level", "fade_level")]:
            w(f"| {row} | {spread_of(runs, name + '_bytes_mean').show(0)} | "
              f"{spread_of(runs, name + '_bytes_max').show(0)} | {spread_of(runs, name + '_cells_mean').show(0)} | "
              f"{ratio_of(runs, name + '_bytes_mean', name + '_cells_mean').show(2)} |")
        w(f"| full repaint | {spread_of(runs, 'repaint_bytes').show(0)} | — | 2,000 written | "
          f"{Spread(r['repaint_bytes'] / 2000 for r in runs).show(2)} |")
        w("")
        move_max = spread_of(runs, "menu_move_bytes_max")
        fade_vs_repaint = ratio_of(runs, "fade_level_bytes_max", "repaint_bytes")
        move_ok = move_ok and move_max.max < MENU_MOVE_GOAL_BYTES
        fade_ok = fade_ok and fade_vs_repaint.max <= 1.0
        goal_rows.append(f"| a menu move writes under 400 bytes | {label}: largest move {move_max.show(0, ' B')} | "
                         f"{met(move_max.max < MENU_MOVE_GOAL_BYTES)} |")
        goal_rows.append(f"| a fade level never more than a full repaint | {label}: largest level / repaint of "
                         f"the same screen {fade_vs_repaint.show(3)} | {met(fade_vs_repaint.max <= 1.0)} |")
    w("| goal | figure | met? |")
    w("|---|---|---|")
    for row in goal_rows:
        w(row)
    w("")
    first = next(iter(written.values()))
    w(f"A fade level rewrites every cell whose colours change, blanks in light grey included; on a full "
      f"coloured screen that is nearly every cell, so a level comes close to a repaint and stays under it "
      f"only by the clear that a repaint sends first and the cells that stay black on black "
      f"(the largest level of the bundled menu screen is {ratio_of(first, 'fade_level_bytes_max', 'repaint_bytes').median:.3f} "
      f"× its repaint). A menu move rewrites only the changed cells of the seven rows. The fade out sends "
      f"{spread_of(first, 'fade_out_frames').show(0)} frames for its 64 levels: its first level shows the "
      f"picture as it stands, so the presenter has nothing to send.")
    w("")

    # 3 ------------------------------------------------------------------
    fade_issue, fades = fades
    w("## 3. Fade timing")
    w("")
    w("From the cover to the menu: Enter, and a Down typed right behind it. The cover fades out (64 levels "
      "with a 10 ms wait), the menu is drawn while black and fades in; the Down waits in the terminal until "
      "the fade in is over, and its frame marks the fade's end. Fade in: from the frame of level 0 to the "
      "frame of the move. Fade out: from the Enter to the frame of the fade in's level 0 (it includes "
      "reading the menu screen, well under a millisecond). Frames are the synchronized-output blocks "
      f"that reached the terminal; times are the harness's reading of them. On {fade_issue}.")
    w("")
    fade_in_ms = spread_of(fades, "fade_in_ms")
    fade_out_ms = spread_of(fades, "fade_out_ms")
    fade_in_frames = spread_of(fades, "fade_in_frames")
    fade_out_frames = spread_of(fades, "fade_out_frames")
    goal_ms = FADE_LEVELS * FADE_WAIT_MS
    w("| fade | wall time (ms) | against 640 ms | frames that reached the terminal | goal: 640 ms ± 1 % | met? |")
    w("|---|---|---|---|---|---|")
    for label, ms, frames in [("fade in (menu)", fade_in_ms, fade_in_frames),
                              ("fade out (cover)", fade_out_ms, fade_out_frames)]:
        within = abs(ms.median - goal_ms) <= goal_ms * FADE_TOLERANCE
        w(f"| {label} | {ms.show(1)} | {Spread(v / goal_ms for v in ms.values).show(3)} | {frames.show(0)} | "
          f"{goal_ms * (1 - FADE_TOLERANCE):.1f}–{goal_ms * (1 + FADE_TOLERANCE):.1f} ms | {met(within)} |")
    w("")
    outside = sum(1 for v in fade_in_ms.values + fade_out_ms.values if abs(v - goal_ms) > goal_ms * FADE_TOLERANCE)
    if outside:
        w(f"The goal is judged on the median; {outside} of the {2 * len(fades)} single runs fell outside "
          f"640 ms ± 1 % (see the min and max).")
        w("")
    w("Each fade is 64 levels with a 10 ms wait after each. Every wait counts from the deadline of the one "
      "before (platform/console.cpp), so neither the sleep's overshoot nor the drawing between two levels "
      "adds up over the fade; what is left is the last wait's overshoot and the harness's reading of the "
      "frames. A fade out sends 63 frames for its 64 levels: its first level (63) is the picture as it "
      "already stands, and the presenter writes only what changed, so that step reaches the terminal as "
      "nothing (its wait is still kept). A fade in starts from a screen just drawn in black, so its level 0 "
      "carries the new text and all 64 levels reach the terminal.")
    w("")

    # 4 ------------------------------------------------------------------
    w("## 4. CPU at rest")
    w("")
    w("The reader idle in the menu (faded in, nothing typed) for 10 s; the CPU of all its threads from the "
      "process's CPU clock. Without music: no audio device (SDL_AUDIODRIVER=none on a machine with no sound "
      "card or server, so the sound module is not loaded). With "
      "music: audio to SDL's dummy driver (SDL_AUDIODRIVER=dummy), which takes the samples at the real-time "
      "rate, so the emulator works as it would for a sound card; once on each core: Nuked OPL3, the "
      "default, and Woody OPL (`--synth=woody`).")
    w("")
    silent = spread_of(rest, "silent")
    if have_music:
        w("Peers: Debian's adplay on the same tune exported with `trimel-tunes export N` (the tune changes "
          "from run to run, 0 to 4 in turn; trimel picks its own at random, and the emulator's cost hardly "
          "depends on the tune), on the same core (`-e nuked`, `-e woody`), 44.1 kHz 16-bit stereo as "
          "trimel renders. Paced in real time like the reader: adplay through SDL 1.2's dummy driver for "
          "10 s, with its own 2,048-sample buffers, the size of the reader's. Unpaced, as fast as it goes, "
          "the CPU scaled to real time (CPU per second of audio written): adplay's disk writer to a file "
          "for 1 s, and the reader's own renderer (`trimel-tunes render`, the player and Nuked chip of the "
          "audio callback) for 60 s of audio.")
        w("")
        w("| core | trimel idle with music (% of a core) | adplay paced, SDL dummy | ratio | adplay unpaced, "
          "disk writer | ratio | goal | met? |")
        w("|---|---|---|---|---|---|---|---|")
        for mode, _core, label in CORES:
            music = spread_of(rest, mode)
            sdl_ratio = ratio_of(rest, mode, f"peer_sdl_{mode}")
            disk_ratio = ratio_of(rest, mode, f"peer_disk_{mode}")
            w(f"| {label} | {music.show(2)} | {spread_of(rest, f'peer_sdl_{mode}').show(2)} | {sdl_ratio.show(2)} | "
              f"{spread_of(rest, f'peer_disk_{mode}').show(2)} | {disk_ratio.show(2)} | no more than adplay "
              f"paced | {met(sdl_ratio.median <= 1.0)} |")
        woody_ratio = ratio_of(rest, "woody", "music")
        w(f"| Woody against Nuked, in trimel | {woody_ratio.show(2, ' ×')} | | | | | about a third | "
          f"{met(woody_ratio.median <= 0.4)} |")
        own = spread_of(rest, "own_render")
        own_ratio = ratio_of(rest, "own_render", "peer_disk_music")
        w("")
        w(f"Unpaced on Nuked, the reader's own renderer costs {own.show(2, ' %')} of a core, "
          f"{own_ratio.show(2, ' ×')} adplay's disk writer: the same library (Debian's libadplug) doing the "
          f"same emulation. The paced figures hold the emulator's work and the audio threads' wake-ups "
          f"(one every 2,048 frames, 46 ms, in both programs); the main thread of the reader takes nothing, "
          f"it waits for a key in poll without a time-out.")
        w("")
    w(f"Without an audio device: {fmt(silent.median, 4)} % of a core (max {fmt(silent.max, 4)}), "
      f"{fmt(spread_of(rest, 'silent_ms').median, 3)} ms of CPU in 10 s (goal under 0.1 %: "
      f"{met(silent.median < SILENT_GOAL_PERCENT)}). Bytes written while idle: "
      f"{spread_of(rest, 'silent_bytes').show(0)} without music"
      + (f", {spread_of(rest, 'music_bytes').show(0)} with music." if have_music else "."))
    w("")

    # 5 ------------------------------------------------------------------
    w("## 5. Memory")
    w("")
    w("One whole run: start, the menu, open the article, End, Page Up, back, quit; read just before the "
      "last fade of shut-down, from /proc/PID/status (VmHWM, the peak resident size) and "
      "/proc/PID/smaps_rollup. **Private** is the reader's own memory: Private_Dirty, every page it has "
      "written (heap, stacks, the libraries' data; its anonymous memory is part of it and shown apart). "
      "The rest of the resident size is pages of files mapped unchanged, the program's and the shared "
      "libraries' code and constants: Private_Clean (mapped by this process only, still the page "
      "cache's) and Shared (mapped by other processes too). The magazine file holds the benchmark issue "
      "with its \"=Opener=\" article of the given size (lines of 80 bytes); the article is copied whole "
      "into the temporary file, and the pager counts and shows the first 32,767 lines of it. Without music "
      "(SDL_AUDIODRIVER=none on a machine with no sound card or server: the sound module is not loaded) and "
      "with music "
      "(SDL_AUDIODRIVER=dummy: the device open and the music playing on Nuked).")
    w("")
    w("| music | article | private (KiB) | of it anonymous | file pages: private clean | shared | "
      "peak resident (KiB) |")
    w("|---|---|---|---|---|---|---|")
    for mode, label in [("silent", "off"), ("music", "on")]:
        for size in ARTICLE_SIZES:
            runs = memory[f"{mode}{size}"]
            w(f"| {label} | {size:,} bytes | {spread_of(runs, 'private_dirty_kb').show(0)} | "
              f"{spread_of(runs, 'anonymous_kb').show(0)} | {spread_of(runs, 'private_clean_kb').show(0)} | "
              f"{spread_of(runs, 'shared_kb').show(0)} | {spread_of(runs, 'peak_rss_kb').show(0)} |")
    w("")
    w("| goal | figure | met? |")
    w("|---|---|---|")
    for mode, label in [("silent", "music off"), ("music", "music on")]:
        medians = [spread_of(memory[f"{mode}{s}"], "private_dirty_kb").median for s in ARTICLE_SIZES]
        spread = (max(medians) - min(medians)) / min(medians)
        w(f"| private at most 2 MB, {label} | largest median {fmt(max(medians))} KiB | "
          f"{met(max(medians) <= PRIVATE_GOAL_KB)} |")
        w(f"| private flat within 2 % from 1 KB to 100 MB, {label} | largest / smallest median − 1 = "
          f"{spread * 100:.1f} % | {met(spread <= MEMORY_FLAT)} |")
    w("")
    music_private = spread_of(memory[f"music{ARTICLE_SIZES[0]}"], "private_dirty_kb").median
    silent_private = spread_of(memory[f"silent{ARTICLE_SIZES[0]}"], "private_dirty_kb").median
    w(f"The music playing (the device open, the emulator and SDL's audio thread running) adds "
      f"{fmt(music_private - silent_private)} KiB of private memory, most of it the written data of the sound "
      f"module's libraries (SDL, AdPlug and those SDL loads), which a machine without a device never "
      f"loads. Nothing of the "
      f"private memory grows with the article: the pager holds 30 lines and one 64 KB buffer, the "
      f"extraction one buffer a file.")
    w("")

    # 6 ------------------------------------------------------------------
    w("## 6. Start")
    w("")
    w(f"From just before fork and exec in the harness (forkpty, then exec through the shim) to the first "
      f"output of any kind (the console taking the terminal: alternate screen, modes) and to the first "
      f"frame (its clear of the screen, `ESC [ 2 J`: the first frame goes out before the terminal has said "
      f"whether it knows synchronized output, so without it), as read from the terminal; "
      f"{len(start['music'])} runs of each, in turn, after a warm-up. The first frame comes at "
      f"the first wait, in the music's probe; the sound module (SDL and AdPlug) loads and opens the device "
      f"on a thread beside that wait, after the frame has gone out, and the music starts when the wait is "
      f"over, before the cover is drawn, as before. Two floors, each started the same way, to its output "
      f"of one byte: bench/empty_c_program, a C program on the C library alone, the least any program "
      f"started so can take; and bench/empty_program, linked like the reader (the terminal library, the "
      f"C++ run-time, the same run path) but without the sound module, which the goal is set against.")
    w("")
    empty = Spread(r["first_output_ms"] for r in start["empty"])
    empty_c = Spread(r["first_output_ms"] for r in start["empty-c"])
    w("| start | to first output (ms) | to first frame (ms) | floor: empty C program (ms) | frame / C floor | "
      "floor: empty program linked like the reader (ms) | frame / that floor | goal | met? |")
    w("|---|---|---|---|---|---|---|---|---|")
    for mode, label in [("music", "audio to SDL's dummy driver"), ("silent", "no audio device")]:
        out = Spread(r["first_output_ms"] for r in start[mode])
        frame = Spread(r["first_frame_ms"] for r in start[mode])
        ratio = Spread(a["first_frame_ms"] / b["first_output_ms"] for a, b in zip(start[mode], start["empty"]))
        ratio_c = Spread(a["first_frame_ms"] / b["first_output_ms"] for a, b in zip(start[mode], start["empty-c"]))
        ok = frame.median <= START_GOAL_MS and ratio.median <= START_FLOOR_RATIO
        w(f"| {label} | {out.show(2)} | {frame.show(2)} | {empty_c.show(2)} | {ratio_c.show(2, ' ×')} | "
          f"{empty.show(2)} | {ratio.show(2, ' ×')} | within 5 ms and 2.5 × the floor linked like the reader | "
          f"{met(ok)} |")
    w("")
    gap = Spread(r["first_frame_ms"] - r["first_output_ms"] for r in start["music"])
    w(f"The reader maps {info['shared_objects']} shared objects before `main` (the loader's list for "
      f"build/trimel); SDL 2 and the 46 libraries it brings load only with the sound module. The empty C "
      f"program maps the C library alone; linking the terminal library and the C++ run-time costs "
      f"{fmt(empty.median - empty_c.median, 2)} ms of the floor. From the first output to the first frame "
      f"takes {gap.show(2, ' ms')}: the console set up (terminfo read, modes set).")
    w("")

    if web:
        web_section(w, web)
        if web.get("shelf"):
            shelf_section(w, web["shelf"])

    # 8 ------------------------------------------------------------------
    if link:
        link_section(w, link, link.get("before_program"))

    # 9 ------------------------------------------------------------------
    if paste:
        paste_section(w, paste)

    # 10 -----------------------------------------------------------------
    if shelf_terminal:
        terminal_shelf_section(w, shelf_terminal, start)

    # headline -----------------------------------------------------------
    w("## Headline")
    w("")
    headline = headline_lines(inproc, terminal, first, fades, rest, have_music, memory, start, link, paste)
    if web:
        headline.append(web_headline(web))
    if shelf_terminal:
        headline.append(terminal_shelf_headline(shelf_terminal))
    for h in headline:
        w(f"- {h}")
    w("")
    w("Run it again with `make bench`; `python3 bench/run.py --runs N` takes more runs.")
    return "\n".join(lines) + "\n", headline


def paste_section(w, paste):
    before = paste.get("before_program")
    w("## 9. A pasted flood")
    w("")
    w(f"{PASTE_BYTES:,} bytes of `x` pasted at the menu of the bundled issue (a letter the menu ignores), as "
      "fast as the pseudo-terminal takes them, then Down: the reader's CPU from the first byte to Down's "
      "answer, per byte pasted, and how long after the last byte went in Down moved the bar. "
      "`TERM=xterm-256color`, with `COLORTERM=truecolor` for 24-bit; no audio device. "
      + (f"\"Before\" is the reader at the commit before the change ({before}), measured by the same harness "
         f"in the same run." if before else "No earlier build was measured this time."))
    w("")
    w("| reader | terminal | CPU per ignored key (µs) | Down answered after the paste (ms) |")
    w("|---|---|---|---|")
    for who in ["before", "after"]:
        for mode, label in PASTE_MODES:
            runs = paste.get(f"{who} {mode}")
            if runs:
                w(f"| {who} | {label} | {spread_of(runs, 'cpu_us_per_key').show(2)} | "
                  f"{spread_of(runs, 'down_after_paste_ms').show(0)} |")
    w("")
    w("A key that changes nothing sends no frame (the picture is the one the terminal shows), and a frame "
      "resolves the sixteen text colours once, not once a cell; what is left is the read of the keys and "
      "their decoding.")
    w("")


def link_cell(runs, rate):
    ms = Spread(r[f"change_ms_{rate}"] for r in runs)
    kb = Spread(r[f"bytes_{rate}"] / 1000 for r in runs)
    frames = Spread(r[f"frames_{rate}"] for r in runs)
    exact = all(r[f"ends_exact_{rate}"] == 1 for r in runs)
    return ms, kb, frames, exact


def link_goals(runs, rate, answered):
    ms, kb, _, exact = link_cell(runs, rate)
    if rate == 0:
        return None
    if rate >= 1_000_000:
        ok = abs(ms.median - LINK_CHANGE_MS) <= LINK_CHANGE_MS * LINK_TOLERANCE
    else:
        ok = ms.median <= LINK_SLOW_GOAL_MS
    return ok and exact


def link_section(w, link, before):
    w("## 8. Over a slow link")
    w("")
    w("A change of screen, cover to menu (the cover fades out, the menu is drawn while black and fades in: "
      "two fades of 64 levels with a 10 ms wait), in a terminal that takes the reader's output at a fixed "
      "rate: the harness reads the pseudo-terminal no faster than the link would carry it (bits / 8 bytes "
      "a second, saving up at most 5 ms of the link while idle), so the reader's writes wait as they "
      "would on the link, and the Enter is typed as a person types it. Timed from the Enter to the last "
      "frame that reached the terminal. Bytes: all the reader wrote from the Enter to the menu. \"ends "
      "exact\": the screen at the end (glyphs, colours and every palette entry) is the one the same "
      "change ends on as fast as the terminal reads. The terminal: `TERM=xterm-256color`, with "
      "`COLORTERM=truecolor` for 24-bit; \"palette answered\" answers the sixteen palette queries with "
      "xterm's own colours, as xterm, VTE, st or rxvt-unicode do; \"no answer\" as tmux and GNU "
      "screen. On the bundled issue; median (min–max) of the runs after a warm-up; "
      + (f"\"before\" is the reader at the commit before this change ({before}), measured by the same "
         f"harness in the same run." if before else "no earlier build was measured this time."))
    w("")
    titles = {"before": "**Before**:", "after": "**After**:",
              "ssh": "**After, over SSH** (the reader on an OpenSSH server of the bench's own on 127.0.0.1, as "
                     "tests/e2e/ssh_e2e_test.cpp starts one, the ssh client in the terminal, and the link's "
                     "pace set between client and server, both ways, by `pty_bench relay` as the client's "
                     "ProxyCommand; the terminal reads as fast as it can; `COLORTERM` passed on with "
                     "`SetEnv` for 24-bit):"}
    for who in ["before", "after", "ssh"]:
        keys = [k for k in link if k.startswith(who + " ")]
        if not keys:
            continue
        w(titles[who])
        w("")
        w("| terminal | " + " | ".join(rate_name(r) for r in LINK_RATES) + " |")
        w("|---|" + "---|" * len(LINK_RATES))
        for mode, answers, label in LINK_TERMINALS:
            runs = link.get(f"{who} {mode} {answers}")
            if not runs:
                continue
            cells = []
            for rate in LINK_RATES:
                ms, kb, frames, exact = link_cell(runs, rate)
                cells.append(f"{ms.median / 1000:.2f} s ({ms.min / 1000:.2f}–{ms.max / 1000:.2f}), "
                             f"{kb.median:,.0f} KB, {frames.median:.0f} frames" + ("" if exact else ", **not exact**"))
            used = runs[0]["palette_used"] == "yes"
            w(f"| {label}{' (palette used)' if used else ''} | " + " | ".join(cells) + " |")
        w("")
    w("| goal | terminal | figure | met? |")
    w("|---|---|---|---|")
    for mode, answers, label in LINK_TERMINALS:
        runs = link.get(f"after {mode} {answers}")
        if not runs:
            continue
        for rate in LINK_RATES[1:]:
            ms, _, _, exact = link_cell(runs, rate)
            goal = ("1.27 s ± 5 %" if rate >= 1_000_000 else "at most 2 s") + f" at {rate_name(rate)}, ending exact"
            w(f"| {goal} | {label} | {ms.show(0, ' ms')}{'' if exact else ', not exact'} | "
              f"{met(link_goals(runs, rate, answers == 'answers'))} |")
        if answers == "answers":
            ratio = Spread(r["bytes_0"] / r["palette_minimum_bytes"] for r in runs)
            w(f"| bytes of the change at most {LINK_BYTES_GOAL} × the palette minimum | {label} | "
              f"{ratio.show(3, ' ×')} ({fmt(statistics.median(r['bytes_0'] for r in runs))} against "
              f"{fmt(statistics.median(r['palette_minimum_bytes'] for r in runs))} bytes) | "
              f"{met(ratio.median <= LINK_BYTES_GOAL)} |")
    w("")
    w("The palette minimum is the least a change through the palette can write: the menu drawn once (the "
      "cells of the frame that draws it, as the presenter writes them) and, for each level of the two "
      "fades, one setting of each of the sixteen entries whose colour changes at that level (the DAC's "
      "standard colours scaled as the fader scales them). Beyond it the reader writes, per frame, the "
      "synchronized-output brackets, the cursor's hiding and showing and the question that tells it when "
      "the terminal has taken the frame in (DA1, `ESC [ c`, three bytes).")
    w("")
    w("Where the link cannot carry a level in its 10 ms, a frame waits while the terminal has not yet "
      "answered for the one before, and a later level takes its place: the levels whose time has passed "
      "are never sent, and the last level of every fade always is, so the fades keep their time and every "
      "screen ends exact. Without the palette, a level in 24-bit colour is a repaint of up to 7 KB, which "
      "at 1 Mbit/s alone takes 56 ms to cross: the last level reaches the terminal that long after its "
      "time, behind the level before it, which is what a 24-bit terminal that does not answer the palette "
      "loses there.")
    w("")


def headline_lines(inproc, terminal, written, fades, rest, have_music, memory, start, link=None, paste=None):
    n = LENGTHS[-1]
    t = terminal[n]
    page_up = spread_of(inproc, f"page_up{n}")
    end = spread_of(inproc, f"end{n}")
    out = [
        f"Page Up at 32,767 lines in a terminal: {spread_of(t, 'trimel_page_up').median:.0f} µs of CPU, "
        f"{ratio_of(t, 'trimel_page_up', 'less_page_up').median:.2f} × `less -R` (goal 1.5 ×); End "
        f"{spread_of(t, 'trimel_end').median:.0f} µs against less's first read of the text "
        f"{spread_of(t, 'less_end').median:.0f} µs. The line keys there: Up "
        f"{spread_of(t, 'trimel_up').median:.0f} µs, {ratio_of(t, 'trimel_up', 'less_up').median:.1f} × less; "
        f"Down {spread_of(t, 'trimel_down').median:.0f} µs, {ratio_of(t, 'trimel_down', 'less_down').median:.1f} × "
        f"less (every key rereads the text: the design's reread).",
        f"In process, hot: Page Up {page_up.median:.0f} µs "
        f"({ratio_of(inproc, f'page_up{n}', f'floor_page_up{n}').median:.2f} × the read() floor, goal 1.5 ×; "
        f"{page_up.median / spread_of(inproc, f'limit_page_up{n}').median:.1f} × one pass in memory), End "
        f"{end.median:.0f} µs ({ratio_of(inproc, f'end{n}', f'floor_end{n}').median:.2f} × its floor); after an "
        f"idle gap the Page Up {spread_of(inproc, 'gap_PagerKey').median:.0f} µs "
        f"({ratio_of(inproc, 'gap_PagerKey', 'gap_ReadFloor').median:.2f} × the floor after the same gap).",
        f"A menu move writes {spread_of(written, 'menu_move_bytes_mean').median:.0f} bytes (largest "
        f"{spread_of(written, 'menu_move_bytes_max').max:.0f}); a page flip "
        f"{spread_of(written, 'page_flip_bytes_mean').median:.0f}; a fade level at most "
        f"{ratio_of(written, 'fade_level_bytes_max', 'repaint_bytes').median:.2f} × a full repaint "
        f"({spread_of(written, 'repaint_bytes').median:.0f} bytes).",
        f"A fade with a 10 ms wait: in {spread_of(fades, 'fade_in_ms').median:.1f} ms, out "
        f"{spread_of(fades, 'fade_out_ms').median:.1f} ms (goal 640 ms ± 1 %).",
    ]
    if have_music:
        out.append(f"At rest in the menu with music (SDL's dummy driver): Nuked {spread_of(rest, 'music').median:.2f} % "
                   f"of a core ({ratio_of(rest, 'music', 'peer_sdl_music').median:.2f} × adplay on Nuked), "
                   f"Woody {spread_of(rest, 'woody').median:.2f} % "
                   f"({ratio_of(rest, 'woody', 'peer_sdl_woody').median:.2f} × adplay on Woody, "
                   f"{ratio_of(rest, 'woody', 'music').median:.2f} × Nuked); without an audio device "
                   f"{spread_of(rest, 'silent').median:.4f} %.")
    else:
        out.append(f"At rest in the menu without an audio device: {spread_of(rest, 'silent').median:.4f} % "
                   f"of a core.")
    for mode, label in [("silent", "without music"), ("music", "with music")]:
        medians = [spread_of(memory[f"{mode}{s}"], "private_dirty_kb").median for s in ARTICLE_SIZES]
        rss = [spread_of(memory[f"{mode}{s}"], "peak_rss_kb").median for s in ARTICLE_SIZES]
        out.append(f"Private memory {label}: {min(medians):,.0f}–{max(medians):,.0f} KiB for articles of 1 KB to "
                   f"100 MB ({(max(medians) - min(medians)) / min(medians) * 100:.1f} % apart; goal 2 MB, 2 %); "
                   f"peak resident {min(rss) / 1024:.1f}–{max(rss) / 1024:.1f} MiB with the libraries' pages.")
    empty = statistics.median(r["first_output_ms"] for r in start["empty"])
    empty_c = statistics.median(r["first_output_ms"] for r in start.get("empty-c", start["empty"]))
    for mode, label in [("music", "with audio (dummy driver)"), ("silent", "without an audio device")]:
        frame = Spread(r["first_frame_ms"] for r in start[mode])
        out.append(f"Exec to first frame {label}: {frame.median:.2f} ms, {frame.median / empty:.2f} × the empty "
                   f"program linked like the reader ({empty:.2f} ms; goal 5 ms and 2.5 ×), "
                   f"{frame.median / empty_c:.2f} × an empty C program ({empty_c:.2f} ms).")
    if link:
        for mode, answers, label in LINK_TERMINALS:
            runs = link.get(f"after {mode} {answers}")
            if not runs:
                continue
            parts = [f"{statistics.median(r[f'change_ms_{rate}'] for r in runs) / 1000:.2f} s at {rate_name(rate)}"
                     for rate in LINK_RATES[1:]]
            before = link.get(f"before {mode} {answers}")
            was = ""
            if before:
                was = (f" (before: {statistics.median(r['change_ms_1000000'] for r in before) / 1000:.2f} s and "
                       f"{statistics.median(r['change_ms_115200'] for r in before) / 1000:.1f} s at 1 Mbit/s and "
                       f"115,200 bit/s)")
            out.append(f"Cover to menu, {label}: {statistics.median(r['bytes_0'] for r in runs) / 1000:,.0f} KB; "
                       + ", ".join(parts) + was + ".")
    if paste and paste.get("after 256"):
        was = ""
        if paste.get("before 256"):
            was = f" (before: {spread_of(paste['before 256'], 'cpu_us_per_key').median:.0f} µs)"
        out.append(f"A pasted flood at the menu, 256 colours: {spread_of(paste['after 256'], 'cpu_us_per_key').median:.1f} "
                   f"µs of CPU per ignored key{was}; Down answered "
                   f"{spread_of(paste['after 256'], 'down_after_paste_ms').median:.0f} ms after {PASTE_BYTES:,} bytes.")
    return out


def save(path, bench, info, groups):
    with open(path, "w") as f:
        json.dump({"runs": bench.runs, "loads": bench.loads, "info": info, **groups}, f)


def print_terminal_shelf(bench):
    """The shelf in a terminal measured by itself, with the start its section
    is set beside; the section printed with the machine and its load."""
    info = machine(bench.build)
    start = bench.start()
    shelf = bench.terminal_shelf()
    bench.note_load("end")
    lines = [f"{info['cpu']}, {info['cores']} cores, {info['memory_gib']:.0f} GiB, Linux {info['kernel']}.", "",
             "| group | load average | tasks |", "|---|---|---|"]
    lines += [f"| {name} | {' '.join(load[:3])} | {load[3]} |" for name, load in bench.loads]
    lines.append("")
    terminal_shelf_section(lines.append, shelf, start)
    lines.append(f"- {terminal_shelf_headline(shelf)}")
    print("\n" + "\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--docs", default="docs")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--before", metavar="TRIMEL",
                        help="a reader built from an earlier commit, measured beside this one over a slow link "
                             "and under a pasted flood")
    parser.add_argument("--before-label", help="what the earlier reader is, for the report (\"main at abc123\")")
    parser.add_argument("--web-page", help="the web build's page folder (make web): measure the page too")
    parser.add_argument("--report-only", action="store_true",
                        help="write the report again from the figures of the last run")
    parser.add_argument("--again", choices=["start", "memory", "at_rest", "fade", "web", "link", "link_before",
                                            "pager_in_terminal", "paste", "shelf_terminal"],
                        action="append",
                        help="measure this group again (at a quieter moment) and keep the rest of the last run")
    parser.add_argument("--only", choices=["shelf_terminal"],
                        help="measure this group alone, with the start it is set beside, and print its section; "
                             "nothing is written or kept")
    args = parser.parse_args()
    if args.runs < 5 and not args.quick:
        sys.exit("bench: at least five runs")
    bench = Bench(args.build, args.runs, args.quick, args.before, args.before_label, args.web_page)
    saved = os.path.join(bench.build, "bench", "results.json")
    started = time.time()
    if args.only:
        print_terminal_shelf(bench)
        return
    if args.report_only or args.again:
        with open(saved) as f:
            r = json.load(f)
        bench.runs, bench.loads, info = r["runs"], r["loads"], r["info"]
        r["terminal"] = {int(n): v for n, v in r["terminal"].items()}
        groups = {k: v for k, v in r.items() if k not in ("runs", "loads", "info")}
        groups.setdefault("link", {})
        if args.again:
            bench.loads = [load for load in bench.loads if load[0] != "end"]
            for group in args.again:
                print(f"again: {group}", flush=True)
                if group == "start":
                    groups["start"] = bench.start()
                elif group == "memory":
                    groups["memory"] = bench.memory()
                elif group == "at_rest":
                    groups["rest"], groups["have_music"] = bench.at_rest()
                elif group == "fade":
                    groups["fades"] = bench.fade()
                elif group == "web":
                    groups["web"] = bench.web()
                elif group == "link":
                    groups["link"] = bench.link()
                elif group == "link_before":  # the earlier build alone, beside this one's figures
                    groups["link"] = {**groups["link"], **bench.link(whos=("before",))}
                elif group == "pager_in_terminal":
                    groups["terminal"] = bench.pager_in_terminal()
                elif group == "paste":
                    groups["paste"] = bench.paste()
                elif group == "shelf_terminal":
                    groups["shelf_terminal"] = bench.terminal_shelf()
            bench.note_load("end")
            save(saved, bench, info, groups)
    else:
        for tool in ["pager_bench", "pty_bench", "exec_shim", "empty_program", "empty_c_program"]:
            if not os.path.exists(bench.tool(tool)):
                sys.exit(f"bench: {bench.tool(tool)} is missing; build the bench_tools target")
        info = machine(bench.build)
        groups = {}
        print("1. pager", flush=True)
        groups["inproc"] = bench.pager_in_process()
        groups["terminal"] = bench.pager_in_terminal()
        print("2. bytes written", flush=True)
        groups["written"] = bench.bytes_written()
        print("3. fade timing", flush=True)
        groups["fades"] = bench.fade()
        print("4. CPU at rest", flush=True)
        groups["rest"], groups["have_music"] = bench.at_rest()
        print("5. memory", flush=True)
        groups["memory"] = bench.memory()
        print("6. start", flush=True)
        groups["start"] = bench.start()
        groups["web"] = None
        if bench.web_page:
            print("7. the page", flush=True)
            groups["web"] = bench.web()
        print("8. over a slow link", flush=True)
        groups["link"] = bench.link()
        print("9. a pasted flood", flush=True)
        groups["paste"] = bench.paste()
        print("10. the shelf in a terminal", flush=True)
        groups["shelf_terminal"] = bench.terminal_shelf()
        bench.note_load("end")
        save(saved, bench, info, groups)
    os.makedirs(args.docs, exist_ok=True)
    g = groups
    text, headline = report(bench, info, g["inproc"], g["terminal"], g["written"], g["fades"], g["rest"],
                            g["have_music"], g["memory"], g["start"], g.get("link"), g.get("web"), g.get("paste"),
                            g.get("shelf_terminal"))
    with open(os.path.join(args.docs, "benchmarks.md"), "w") as f:
        f.write(text)
    plot(bench, g["inproc"], g["terminal"], args.docs)
    print(f"\nwrote {args.docs}/benchmarks.md and {args.docs}/benchmark-pager.png "
          f"in {time.time() - started:.0f} s\n")
    for h in headline:
        print(f"- {h}")


if __name__ == "__main__":
    main()
