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
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LENGTHS = [100, 1000, 10000, 32767]
ARTICLE_SIZES = [1_000, 10_000_000, 100_000_000]
KEY_GOAL_US = 1500
SCAN_RATIO_GOAL = 2.0
MENU_MOVE_GOAL_BYTES = 400
FADE_LEVELS = 64
FADE_WAIT_MS = 10
FADE_TOLERANCE = 0.02
SILENT_GOAL_PERCENT = 0.1
MEMORY_FLAT = 0.05
START_GOAL_MS = 15
AUDIO_BYTES_PER_SECOND = 44100 * 2 * 2  # 44.1 kHz, 16-bit, stereo
PEER_AUDIO = ["-e", "nuked", "-f", "44100", "--stereo", "--16bit", "-q"]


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
    def __init__(self, build, runs, quick):
        self.build = os.path.abspath(build)
        self.runs = runs
        self.quick = quick
        self.loads = []

    def tool(self, name):
        return os.path.join(self.build, "bench", name)

    def note_load(self, group):
        with open("/proc/loadavg") as f:
            self.loads.append((group, f.read().split()[:4]))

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
            cpu = {b["name"]: b["cpu_time"] for b in out["benchmarks"]}  # microseconds
            run = {}
            for n in LENGTHS:
                run[f"key{n}"] = cpu[f"BM_PagerKeyAtEnd/{n}"]
                run[f"scan{n}"] = cpu[f"BM_ScanLimit/{n}"]
                run[f"readscan{n}"] = cpu[f"BM_ReadAndScan/{n}"]
                run[f"reads{n}"] = cpu[f"BM_RefillReadsOnly/{n}"]
                run[f"skips{n}"] = cpu[f"BM_RefillWithSkips/{n}"]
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
                if trimel["top_row"] != less["top_row"]:
                    sys.exit(f"bench: trimel and less stopped at different lines: "
                             f"{trimel['top_row']} / {less['top_row']}")
                return {"trimel": trimel["cpu_ms"], "less": less["cpu_ms"],
                        "trimel_keys": trimel["keys_cpu_ms"], "less_keys": less["keys_cpu_ms"],
                        "keys": trimel["keys"], "top_row": trimel["top_row"]}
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

    def peer_render(self, tune, folder, seconds):
        """adplay's disk writer, as fast as it goes, for about `seconds`:
        its CPU for each 10 s of the audio it wrote."""
        wav = os.path.join(folder, "peer.wav")
        child = subprocess.Popen(["adplay", "-O", "disk", "-d", wav] + PEER_AUDIO + [tune],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        child.send_signal(signal.SIGTERM)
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
                music = self.json_run([self.tool("pty_bench"), "idle", "music", str(seconds)])
                run["music"] = music["core_percent"]
                run["music_bytes"] = music["bytes_written"]
                paced = self.json_run([self.tool("pty_bench"), "peer-idle", str(seconds), "/usr/bin/adplay",
                                       "-O", "sdl"] + PEER_AUDIO + [tune], env={"SDL_AUDIODRIVER": "dummy"})
                run["peer_sdl"] = paced["core_percent"]
                run["peer_disk"] = self.peer_render(tune, folder, 1)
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
        for size in ARTICLE_SIZES:
            results[size] = self.repeated(
                lambda _w, size=size: self.json_run([self.tool("pty_bench"), "memory", str(size)]),
                f"memory, {size:,} bytes")
        return results

    # 6. Start -------------------------------------------------------------
    def start(self):
        self.note_load("start")
        runs = max(self.runs, 10)
        results = {}
        for mode in ["music", "silent", "echo"]:
            print(f"  start, {mode}: warm-up and {runs} runs", flush=True)
            self.json_run([self.tool("pty_bench"), "start", mode])
            results[mode] = [self.json_run([self.tool("pty_bench"), "start", mode]) for _ in range(runs)]
        return results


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
            key = spread_of(inproc, f"key{n}")
            scan = spread_of(inproc, f"scan{n}")
            readscan = spread_of(inproc, f"readscan{n}")
            runs = terminal[n]
            t_key = Spread(r["trimel_keys"] / r["keys"] * 1e3 for r in runs)
            l_key = Spread(r["less_keys"] / r["keys"] * 1e3 for r in runs)
            f.write(f"{n} {key.median} {key.min} {key.max} {scan.median} {scan.min} {scan.max} "
                    f"{readscan.median} {t_key.median} {l_key.median}\n")
    out = os.path.join(docs, "benchmark-pager.png")
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pager-plot.gp")
    subprocess.run(["gnuplot", "-e", f"data='{data}'; out='{out}'", script], check=True)


def report(bench, info, inproc, terminal, written, fades, rest, have_music, memory, start):
    lines = []
    w = lines.append
    n_max = LENGTHS[-1]
    key = spread_of(inproc, f"key{n_max}")
    key_ratio = ratio_of(inproc, f"key{n_max}", f"scan{n_max}")
    readscan = spread_of(inproc, f"readscan{n_max}")
    reads = spread_of(inproc, f"reads{n_max}")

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
    w("Texts of 100 to 32,767 lines of 80 bytes (78 characters and CR LF, so that no line wraps). "
      "**In process**: the real `ArticlePager` over the in-memory console (Google Benchmark, "
      "bench/pager_bench.cpp); the keys are End and Page Up in turn, so every key is a refill at the end "
      "of the text (End reads all N lines, the Page Up behind it N − 24), timed from one key read to the "
      "next: reopen, refill, redraw of the 24 rows, frame. **Limit**: memchr for the CR of every line in "
      "the same bytes, already in memory. Three more columns tell where the time goes: the same scan fed "
      "by read() in the text file's 64 KB buffer (nothing copied); the pager's own text-file reads of a "
      "key without the drawing (the lines above the window read into the scratch line, as the pager "
      "does); and those reads with the lines above the window skipped (SkipLine) instead.")
    w("")
    w("| lines | pager, per key (µs) | limit: memchr (µs) | ratio to the limit | read() + memchr (µs) | "
      "text-file reads alone (µs) | the same, lines above skipped (µs) |")
    w("|---:|---|---|---|---|---|---|")
    for n in LENGTHS:
        w(f"| {n:,} | {spread_of(inproc, f'key{n}').show(1)} | {spread_of(inproc, f'scan{n}').show(1)} | "
          f"{ratio_of(inproc, f'key{n}', f'scan{n}').show(1)} | {spread_of(inproc, f'readscan{n}').show(1)} | "
          f"{spread_of(inproc, f'reads{n}').show(1)} | {spread_of(inproc, f'skips{n}').show(1)} |")
    w("")
    w("**In a terminal**: the whole program in a pseudo-terminal (bench/pty_bench.cpp over the "
      "end-to-end harness, libvterm as the terminal), a fixed key script: open the article (trimel: "
      "from the cover to the menu, Enter; less: `less -R` on the same text), End, 100 × Page Up, each "
      "key sent once the answer to the last has gone quiet for 20 ms, then leave (trimel: back to the "
      "menu, quit, past the cover). Both stop on the same line, which the driver checks. Whole program: "
      "the child's CPU from start to exit, as wait4 reports it; keys alone: the process's CPU clock "
      "read before End and after the last Page Up. trimel runs without an audio device here (no music), "
      "so that only the reader is counted; both start through the same exec shim.")
    w("")
    w("The whole script holds eleven fades of trimel's (64 frames each, from the cover at start to the "
      "cover at the end), which less has none of; at short texts they are most of trimel's figure, and the "
      "keys alone compare the two pagers.")
    w("")
    w("| lines | trimel, whole script (ms) | less -R (ms) | ratio | trimel, per key (µs) | less, per key (µs) "
      "| ratio |")
    w("|---:|---|---|---|---|---|---|")
    for n in LENGTHS:
        runs = terminal[n]
        w(f"| {n:,} | {spread_of(runs, 'trimel').show(1)} | {spread_of(runs, 'less').show(1)} | "
          f"{ratio_of(runs, 'trimel', 'less').show(2)} | "
          f"{Spread(r['trimel_keys'] / r['keys'] * 1e3 for r in runs).show(0)} | "
          f"{Spread(r['less_keys'] / r['keys'] * 1e3 for r in runs).show(0)} | "
          f"{ratio_of(runs, 'trimel_keys', 'less_keys').show(2)} |")
    w("")
    w("![CPU per key against text length](benchmark-pager.png)")
    w("")
    w("| goal at 32,767 lines | figure | met? |")
    w("|---|---|---|")
    w(f"| a key costs at most 1.5 ms of CPU | {key.show(0, ' µs')} | {met(key.median <= KEY_GOAL_US)} |")
    w(f"| a key costs at most 2 × the scan limit | {key_ratio.show(1, ' ×')} | "
      f"{met(key_ratio.median <= SCAN_RATIO_GOAL)} |")
    w("")
    key_miss = key.median / KEY_GOAL_US
    scan_miss = key_ratio.median / SCAN_RATIO_GOAL
    scan = spread_of(inproc, f"scan{n_max}")
    readscan_ratio = readscan.median / scan.median
    readscan_fits = readscan.median <= KEY_GOAL_US and readscan_ratio <= SCAN_RATIO_GOAL
    skips = spread_of(inproc, f"skips{n_max}")
    w(f"By design every refill reads the file from its top (no index), so a key at the end of a 32,767-line "
      f"text passes about 2.6 MB. The pager's key costs {fmt(key.median)} µs, "
      + (f"within the 1.5 ms goal" if key.median <= KEY_GOAL_US else f"{key_miss:.1f} × the 1.5 ms goal")
      + f", and {key_ratio.median:.1f} × the scan limit"
      + (f" ({scan_miss:.1f} × the 2 × allowed)" if key_ratio.median > SCAN_RATIO_GOAL else "")
      + f". Most of it is the text-file reads ({fmt(reads.median)} µs of the {fmt(key.median)} µs); drawing "
      f"the 24 rows and the frame are the rest. Of the reads, copying each line above the window into "
      f"the scratch line costs {fmt(reads.median - skips.median)} µs: skipped instead, the reads cost "
      f"{fmt(skips.median)} µs ({skips.median / scan.median:.1f} × the limit). Fed by read() and scanned "
      f"with memchr alone, the same bytes cost {fmt(readscan.median)} µs ({readscan_ratio:.1f} × the limit, "
      f"{'inside both goals' if readscan_fits else 'still outside a goal'}); the rest of the distance to "
      f"the in-memory limit is the read() calls' copy out of the page cache. So what would meet the 2 × "
      f"goal without an index: skip the lines above the window rather than copy them (the scratch line's "
      f"text is never looked at), then trim the per-line work of the text-file layer (a scanner set up "
      f"and the buffer checked for every line) towards one memchr a line.")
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
    w("| fade | wall time (ms) | against 640 ms | frames | goal: 64 frames, 640 ms ± 2 % | met? |")
    w("|---|---|---|---|---|---|")
    for label, ms, frames in [("fade in (menu)", fade_in_ms, fade_in_frames),
                              ("fade out (cover)", fade_out_ms, fade_out_frames)]:
        within = abs(ms.median - goal_ms) <= goal_ms * FADE_TOLERANCE
        frames_ok = frames.min == FADE_LEVELS
        w(f"| {label} | {ms.show(1)} | {Spread(v / goal_ms for v in ms.values).show(3)} | {frames.show(0)} | "
          f"time {met(within)}, frames {met(frames_ok)} | {met(within and frames_ok)} |")
    w("")
    outside = sum(1 for v in fade_in_ms.values + fade_out_ms.values if abs(v - goal_ms) > goal_ms * FADE_TOLERANCE)
    if outside:
        w(f"The goal is judged on the median; {outside} of the {2 * len(fades)} single runs fell outside "
          f"640 ms ± 2 % (see the max).")
        w("")
    w("A fade out has 64 levels but sends 63 frames: its first level (63) is the picture as it already "
      "stands, and the presenter writes only what changed, so that step reaches the terminal as nothing. "
      "A fade in starts from a screen just drawn in black, so its level 0 carries the new text and all 64 "
      "levels reach the terminal. Each level's wait is measured on a millisecond clock and the sleep "
      "overshoots by a fraction of a millisecond, which is the few milliseconds over 640.")
    w("")

    # 4 ------------------------------------------------------------------
    w("## 4. CPU at rest")
    w("")
    w("The reader idle in the menu (faded in, nothing typed) for 10 s; the CPU of all its threads from the "
      "process's CPU clock. Without music: SDL finds no audio device (SDL_AUDIODRIVER=none). With music: "
      "audio to SDL's dummy driver, which takes the samples at the real-time rate.")
    w("")
    silent = spread_of(rest, "silent")
    if have_music:
        music = spread_of(rest, "music")
        peer_sdl = spread_of(rest, "peer_sdl")
        peer_disk = spread_of(rest, "peer_disk")
        own = spread_of(rest, "own_render")
        w("Peers: Debian's adplay on the same tune exported with `trimel-tunes export N` (the tune changes "
          "from run to run, 0 to 4 in turn; trimel picks its own at random, and the emulator's cost hardly "
          "depends on the tune), Nuked OPL3 (`-e nuked`, trimel's emulator), 44.1 kHz 16-bit stereo as "
          "trimel renders. Paced in real time like the reader: adplay through SDL 1.2's dummy driver for "
          "10 s, with its own 2,048-sample buffers, the size of the reader's. As fast as "
          "they go, the CPU scaled to real time (CPU per second of audio written): adplay's disk writer to a "
          "file for 1 s, and, to tell the emulation from the pacing, the reader's own renderer "
          "(`trimel-tunes render`, the player and emulator of the audio callback) for 60 s of audio.")
        w("")
        w("| figure | % of a core | peer | peer, % of a core | ratio | goal | met? |")
        w("|---|---|---|---|---|---|---|")
        sdl_ratio = ratio_of(rest, "music", "peer_sdl")
        disk_ratio = ratio_of(rest, "music", "peer_disk")
        own_ratio = ratio_of(rest, "own_render", "peer_disk")
        w(f"| idle in the menu, with music | {music.show(2)} | adplay, SDL dummy, 10 s | {peer_sdl.show(2)} | "
          f"{sdl_ratio.show(2)} | no more than the peer | {met(sdl_ratio.median <= 1.0)} |")
        w(f"| | | adplay, disk writer to a file, unpaced | {peer_disk.show(2)} | {disk_ratio.show(2)} | "
          f"no more than the peer | {met(disk_ratio.median <= 1.0)} |")
        w(f"| the reader's renderer to a file, unpaced | {own.show(2)} | adplay, disk writer to a file | "
          f"{peer_disk.show(2)} | {own_ratio.show(2)} | (the emulation alone) | — |")
    else:
        w("The music has not landed in this build (no `trimel-tunes`), so the figures with music and the "
          "adplay peer are not taken yet.")
        w("")
        w("| figure | % of a core | peer | peer, % of a core | ratio | goal | met? |")
        w("|---|---|---|---|---|---|---|")
    silent_ms = spread_of(rest, "silent_ms")
    w(f"| idle in the menu, no audio device | {fmt(silent.median, 4)} (max {fmt(silent.max, 4)}): "
      f"{fmt(silent_ms.median, 3)} ms of CPU in 10 s (max {fmt(silent_ms.max, 3)}) | — | — | — | under 0.1 % | "
      f"{met(silent.median < SILENT_GOAL_PERCENT)} |")
    w("")
    w(f"Bytes written while idle: {spread_of(rest, 'silent_bytes').show(0)} without music"
      + (f", {spread_of(rest, 'music_bytes').show(0)} with music." if have_music else "."))
    w("")
    if have_music:
        gap = sdl_ratio.median - 1
        pacing_own = music.median - own.median
        pacing_peer = peer_sdl.median - peer_disk.median
        same_emulation = abs(own_ratio.median - 1) <= 0.1
        w((f"With music the reader misses the goal by {gap * 100:.1f} % at the median: it costs that much more "
           f"than adplay paced the same way" if gap > 0 else
           "With music the reader costs no more than adplay paced the same way")
          + f" (pair by pair from {(sdl_ratio.min - 1) * 100:+.1f} % to {(sdl_ratio.max - 1) * 100:+.1f} %). "
          f"Unpaced, the reader's renderer costs {own_ratio.median:.2f} × adplay's disk writer, the same "
          f"library (Debian's libadplug) doing the same work: "
          + ("the emulation costs about the same. " if same_emulation else
             "part of the difference lies in the rendering itself. ")
          + f"Playing in real time adds {pacing_own:.2f} % of a core to the reader (SDL 2's audio thread, a "
          f"wake-up every 2,048 frames) and {pacing_peer:.2f} % to adplay (SDL 1.2's, every 2,048 samples)"
          + (": the difference is in that pacing, SDL 2's audio thread against SDL 1.2's, which a profile "
             "of that thread would break down." if gap > 0 and same_emulation else ".")
          + " The main thread takes nothing: the reader waits for a key in poll without a timeout.")
        w("")

    # 5 ------------------------------------------------------------------
    w("## 5. Memory")
    w("")
    w("Peak resident size (VmHWM, read just before the last fade of shut-down) of one whole run: start, "
      "the menu, open the article, End, Page Up, back, quit. The magazine file holds the benchmark issue "
      "with its \"=Opener=\" article of the given size (lines of 80 bytes); the article is copied whole "
      "into the temporary file, and the pager counts and shows the first 32,767 lines of it.")
    w("")
    w("| article | magazine file (bytes) | peak resident (KiB) | against the 1 KB article |")
    w("|---|---|---|---|")
    base = spread_of(memory[ARTICLE_SIZES[0]], "peak_rss_kb")
    for size in ARTICLE_SIZES:
        runs = memory[size]
        peak = spread_of(runs, "peak_rss_kb")
        w(f"| {size:,} bytes | {fmt(runs[0]['magazine_bytes'])} | {peak.show(0)} | "
          f"{peak.median / base.median:.3f} |")
    w("")
    medians = [spread_of(memory[s], "peak_rss_kb").median for s in ARTICLE_SIZES]
    spread = (max(medians) - min(medians)) / min(medians)
    w("| goal | figure | met? |")
    w("|---|---|---|")
    w(f"| flat within 5 % | largest / smallest median − 1 = {spread * 100:.1f} % | {met(spread <= MEMORY_FLAT)} |")
    w("")

    # 6 ------------------------------------------------------------------
    w("## 6. Start")
    w("")
    w(f"From just before fork and exec in the harness (forkpty, then exec through the shim) to the first "
      f"output of any kind (the console taking the terminal: alternate screen, modes) and to the first "
      f"byte of the first frame's synchronized-output start (`ESC [ ? 2026 h`), as read from the "
      f"terminal; {len(start['music'])} runs after a warm-up. The first frame comes at the first wait, "
      f"after the console is set up and the music probed. The floor: `/bin/echo` started the same way, "
      f"to its output.")
    w("")
    echo = Spread(r["first_output_ms"] for r in start["echo"])
    w("| start | to first output (ms) | to first frame (ms) | floor: /bin/echo (ms) | goal | met? |")
    w("|---|---|---|---|---|---|")
    for mode, label in [("music", "audio to SDL's dummy driver"), ("silent", "no audio device")]:
        out = Spread(r["first_output_ms"] for r in start[mode])
        frame = Spread(r["first_frame_ms"] for r in start[mode])
        w(f"| {label} | {out.show(2)} | {frame.show(2)} | {echo.show(2)} | under 15 ms | "
          f"{met(frame.median < START_GOAL_MS)} |")
    w("")
    gap = Spread(r["first_frame_ms"] - r["first_output_ms"] for r in start["music"])
    w(f"Nearly all of the start lies before the program's first output: loading the program and its shared "
      f"libraries. Debian's libSDL2 links its video and audio back ends directly (X11, Wayland, PulseAudio, "
      f"ALSA, libsndfile with its codecs and more), so the reader maps {info['shared_objects']} shared "
      f"objects before `main`; from the first output to the first frame (the console set up, the audio "
      f"probed) takes {gap.show(2, ' ms')}.")
    w("")

    # headline -----------------------------------------------------------
    w("## Headline")
    w("")
    headline = headline_lines(inproc, terminal, first, fades, rest, have_music, memory, start)
    for h in headline:
        w(f"- {h}")
    w("")
    w("Run it again with `make bench`; `python3 bench/run.py --runs N` takes more runs.")
    return "\n".join(lines) + "\n", headline


def headline_lines(inproc, terminal, written, fades, rest, have_music, memory, start):
    n = LENGTHS[-1]
    key = spread_of(inproc, f"key{n}")
    ratio = ratio_of(inproc, f"key{n}", f"scan{n}")
    t = terminal[n]
    out = [
        f"Pager at 32,767 lines: {key.median / 1000:.2f} ms of CPU per key (goal 1.5 ms: "
        f"{'met' if key.median <= KEY_GOAL_US else 'missed'}), {ratio.median:.1f} × the memchr scan of the "
        f"same bytes (goal 2 ×: {'met' if ratio.median <= SCAN_RATIO_GOAL else 'missed'}); whole key script "
        f"{ratio_of(t, 'trimel', 'less').median:.1f} × `less -R`, the keys alone "
        f"{ratio_of(t, 'trimel_keys', 'less_keys').median:.1f} × less.",
        f"At 100 lines a key costs {spread_of(inproc, f'key{LENGTHS[0]}').median:.0f} µs.",
        f"A menu move writes {spread_of(written, 'menu_move_bytes_mean').median:.0f} bytes (largest "
        f"{spread_of(written, 'menu_move_bytes_max').max:.0f}); a page flip "
        f"{spread_of(written, 'page_flip_bytes_mean').median:.0f}; a fade level at most "
        f"{ratio_of(written, 'fade_level_bytes_max', 'repaint_bytes').median:.2f} × a full repaint "
        f"({spread_of(written, 'repaint_bytes').median:.0f} bytes).",
        f"A fade with a 10 ms wait: {spread_of(fades, 'fade_in_ms').median:.0f} ms "
        f"({spread_of(fades, 'fade_in_ms').median / 640:.3f} × 640 ms), "
        f"{spread_of(fades, 'fade_in_frames').median:.0f} frames fading in, "
        f"{spread_of(fades, 'fade_out_frames').median:.0f} fading out.",
    ]
    if have_music:
        out.append(f"At rest in the menu with music: {spread_of(rest, 'music').median:.2f} % of a core, "
                   f"{ratio_of(rest, 'music', 'peer_sdl').median:.2f} × adplay on the same emulator; "
                   f"without an audio device {spread_of(rest, 'silent').median:.4f} %.")
    else:
        out.append(f"At rest in the menu without an audio device: {spread_of(rest, 'silent').median:.4f} % "
                   f"of a core.")
    medians = [spread_of(memory[s], "peak_rss_kb").median for s in ARTICLE_SIZES]
    out.append(f"Peak memory {min(medians) / 1024:.1f}–{max(medians) / 1024:.1f} MiB for articles of 1 KB to "
               f"100 MB ({(max(medians) - min(medians)) / min(medians) * 100:.1f} % apart).")
    out.append(f"Exec to first frame: {Spread(r['first_frame_ms'] for r in start['music']).median:.1f} ms.")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--docs", default="docs")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--report-only", action="store_true",
                        help="write the report again from the figures of the last run")
    args = parser.parse_args()
    if args.runs < 5 and not args.quick:
        sys.exit("bench: at least five runs")
    bench = Bench(args.build, args.runs, args.quick)
    saved = os.path.join(bench.build, "bench", "results.json")
    started = time.time()
    if args.report_only:
        with open(saved) as f:
            r = json.load(f)
        bench.runs, bench.loads, info = r["runs"], r["loads"], r["info"]
        inproc, written, fades, rest, have_music = r["inproc"], r["written"], r["fades"], r["rest"], r["have_music"]
        terminal = {int(n): v for n, v in r["terminal"].items()}
        memory = {int(n): v for n, v in r["memory"].items()}
        start = r["start"]
    else:
        for tool in ["pager_bench", "pty_bench", "exec_shim"]:
            if not os.path.exists(bench.tool(tool)):
                sys.exit(f"bench: {bench.tool(tool)} is missing; build the bench_tools target")
        info = machine(bench.build)
        print("1. pager", flush=True)
        inproc = bench.pager_in_process()
        terminal = bench.pager_in_terminal()
        print("2. bytes written", flush=True)
        written = bench.bytes_written()
        print("3. fade timing", flush=True)
        fades = bench.fade()
        print("4. CPU at rest", flush=True)
        rest, have_music = bench.at_rest()
        print("5. memory", flush=True)
        memory = bench.memory()
        print("6. start", flush=True)
        start = bench.start()
        bench.note_load("end")
        with open(saved, "w") as f:
            json.dump({"runs": bench.runs, "loads": bench.loads, "info": info, "inproc": inproc,
                       "terminal": terminal, "written": written, "fades": fades, "rest": rest,
                       "have_music": have_music, "memory": memory, "start": start}, f)
    os.makedirs(args.docs, exist_ok=True)
    text, headline = report(bench, info, inproc, terminal, written, fades, rest, have_music, memory, start)
    with open(os.path.join(args.docs, "benchmarks.md"), "w") as f:
        f.write(text)
    plot(bench, inproc, terminal, args.docs)
    print(f"\nwrote {args.docs}/benchmarks.md and {args.docs}/benchmark-pager.png "
          f"in {time.time() - started:.0f} s\n")
    for h in headline:
        print(f"- {h}")


if __name__ == "__main__":
    main()
