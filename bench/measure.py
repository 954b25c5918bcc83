#!/usr/bin/python3
"""measure.py -- measures Skyhook Tower's speed and prints every figure beside the yardstick it is held to.

Usage: measure.py BUILD_DIR [--repetitions N] [--only latency]

BUILD_DIR must hold a release build of skyhook, skyhook_frame_bench, skyhook_timed_game and
skyhook_bare_sdl (./bench.sh builds them). Every yardstick is measured in the same run as the figure it
is set against, and every figure is the median of several repetitions, each taken in turn with
its yardstick (pacing: at the same time), so that the machine's stalls and other load fall on both
alike. Nothing here judges
pass or fail by exit status: the goals are printed beside the figures for a person to read.

What is measured:
  1. One pass of the game on the headless backend in the middle of a run, drawing included, beside
     two full-frame memcpy calls (Google Benchmark, CPU time per pass).
  2. Pacing under SDL's dummy video driver: the spacing of 600 presents of the real frame loop
     (skyhook_timed_game, clicking to play), beside the bare SDL program running at the same time.
  3. CPU use of the real game binary in a real window on a private Xvfb, playing (a click starts a
     run, clicks keep firing), over a 10 s window of about 600 passes, beside the bare program;
     then the same game paused (Tab); peak resident memory of both. The bare program opens the mixer with
     the game's buffer, so that the mixer thread's wake-ups fall on both.
  4. Start-up, from the moment the program is started to its first present in the window, for the
     game and the bare program, with SDL's framebuffer acceleration hint "0" (the backend's own
     choice), unset and "1".
  5. The game at 1x and 3x window scale with the hint "0" and "1": CPU and peak memory.
  6. CPU use playing at 3x (a 720 x 960 window) and at the fullscreen scale of a 3840 x 2160 screen
     (a 3840 x 2160 window: the frame 6 times, centred on black), each beside the bare program
     scaling the same frame the same way, on a private Xvfb screen of 3840 x 2160.
With --only latency, only 2 and 3 (what the frame loop and the mixer's buffer can change); latency.py and
web_latency.mjs measure the latency itself.
"""

import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests", "window"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
import harness  # noqa: E402  (the window tests' X server)

PERIOD_MS = 1000.0 / 60.0
PASSES = 600
WINDOW_S = PASSES / 60.0      # the CPU window of the main comparison: about 600 passes
MATRIX_WINDOW_S = 5.0         # the shorter window of the hint and scale comparison
PAUSE_WINDOW_S = 5.0
SETTLE_S = 0.5                # after the window shows or the game pauses, before counting
DEADLINE_S = 30.0
GAME_TITLE = "^Skyhook Tower$"
BARE_TITLE = "^Skyhook bare$"
CLICK_GAP_MS = 400            # the clicker's pace: a shot every 24 passes
TIMED_CLICK_EVERY = 24        # the same pace for the timed game under the dummy driver
# Small enough that the game opens at 1x as the bare program does (it opens as large as the screen allows).
SCREEN = "800x600"
BIG_SCREEN = "3840x2160"
# (label, window width, window height) of the big-window comparison.
BIG_WINDOWS = [("3x, 720 x 960", 720, 960), ("6x, 3840 x 2160", 3840, 2160)]


class MeasureFailed(Exception):
    pass


def game_mixer_setting():
    """The mixer setting the game's desktop backend opens with, as its source says: frames a buffer, and the
    variables the game sets in its own environment before it opens sound (for a floor opened the same way)."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "platform", "sdl", "sdl_sound.h")
    with open(source) as text:
        code = text.read()
    found = {name: re.search(rf"constexpr \w+ {name} = (\w+);", code)
             for name in ("MixerOutputFrames", "MixerTargetLatencyMs", "MixerRealtimeThread")}
    missing = [name for name, match in found.items() if match is None]
    if missing:
        raise MeasureFailed(f"no {', '.join(missing)} in {source}: say here where the mixer's setting is")
    variables = {}
    if int(found["MixerTargetLatencyMs"].group(1)) > 0:
        variables["PULSE_LATENCY_MSEC"] = found["MixerTargetLatencyMs"].group(1)
    if found["MixerRealtimeThread"].group(1) == "true":
        variables["SDL_THREAD_FORCE_REALTIME_TIME_CRITICAL"] = "1"
    return int(found["MixerOutputFrames"].group(1)), variables


def game_mixer_frames():
    """The mixer buffer, in frames, that the game's desktop backend opens."""
    return game_mixer_setting()[0]


# --- Processes ----------------------------------------------------------------------------------

LIVE = []  # every process started here, stopped on the way out whatever happens


def start(argv, env, stdout=subprocess.DEVNULL):
    started = time.monotonic()
    process = subprocess.Popen(argv, env=env, stdout=stdout, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    LIVE.append(process)
    return process, started


def start_quiet(argv, env, stdout=subprocess.DEVNULL):
    """A helper daemon whose chatter nobody reads."""
    process = subprocess.Popen(argv, env=env, stdout=stdout, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    LIVE.append(process)
    return process


def reap(process, deadline=DEADLINE_S):
    """Waits for the process; returns (exit status, peak resident memory in KiB)."""
    end = time.monotonic() + deadline
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid == process.pid:
            process.returncode = os.waitstatus_to_exitcode(status)
            if process in LIVE:
                LIVE.remove(process)
            return process.returncode, usage.ru_maxrss
        if time.monotonic() > end:
            process.kill()
            end = time.monotonic() + DEADLINE_S
        time.sleep(0.01)


def stop(process):
    """Asks the process to end as closing the window would (SDL turns SIGTERM into a quit)."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    return reap(process)


def stop_everything():
    for process in list(LIVE):
        if process.poll() is None:
            process.kill()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
    LIVE.clear()


def cpu_ns(pid):
    """CPU time of every thread of the process so far, in nanoseconds (scheduler accounting)."""
    total = 0
    task_dir = f"/proc/{pid}/task"
    for task in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total


def cpu_share(pid, seconds):
    """Share of one core the process used over a wall-clock window of the given length."""
    cpu0, wall0 = cpu_ns(pid), time.monotonic()
    time.sleep(seconds)
    cpu1, wall1 = cpu_ns(pid), time.monotonic()
    return (cpu1 - cpu0) / 1e9 / (wall1 - wall0)


def read_presents(text):
    first, presents = None, []
    for line in text.splitlines():
        word, _, value = line.partition(" ")
        if word == "first_shown":
            first = float(value)
        elif word == "present":
            presents.append(float(value))
    if first is None or not presents:
        raise MeasureFailed(f"no present log in {text[:200]!r}")
    return first, presents


def run(main):
    """The measurement scripts' way in and out: main's status, or a failed measurement's reason and status 1;
    every process started here is stopped on the way out, whatever happens (SIGTERM too)."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        sys.exit(main())
    except MeasureFailed as failure:
        print(f"bench: {failure}", file=sys.stderr)
        sys.exit(1)
    finally:
        stop_everything()


# --- The private X server -------------------------------------------------------------------------

class Xvfb(harness.Xvfb):
    """The window tests' private X server (it picks its own display number), stopped with everything
    else on the way out."""

    def __init__(self, screen=SCREEN):
        try:
            super().__init__(screen=screen)
        except harness.CheckFailed as failure:
            raise MeasureFailed(str(failure)) from None
        LIVE.append(self.process)

    def stop(self):
        super().stop()
        if self.process in LIVE:
            LIVE.remove(self.process)

    def find_window(self, process, title):
        end = time.monotonic() + DEADLINE_S
        while time.monotonic() < end:
            if process.poll() is not None:
                raise MeasureFailed(f"{process.args[0]} ended early: {process.stderr.read().decode()!r}")
            code, out = self.tool("xdotool", "search", "--name", title)
            ids = out.decode().split()
            if code == 0 and ids:
                return ids[-1]
            time.sleep(0.05)
        raise MeasureFailed(f"no window named {title}")


def program_env(display=None, video=None, acceleration=None):
    # The window tests' environment: no inherited display or drivers, and a dummy sound output, so the
    # game's mixing thread keeps its work without a sound card.
    env = harness.game_env(display=display)
    env.pop("SDL_FRAMEBUFFER_ACCELERATION", None)
    if video is not None:
        env["SDL_VIDEODRIVER"] = video
    if acceleration is not None:
        env["SDL_FRAMEBUFFER_ACCELERATION"] = acceleration
    return env


# --- 1. One pass, headless ------------------------------------------------------------------------

def frame_pass(build, repetitions):
    run = subprocess.run(
        [os.path.join(build, "skyhook_frame_bench"), "--benchmark_format=json",
         f"--benchmark_repetitions={max(5, 3 * repetitions)}", "--benchmark_min_time=0.2",
         "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300, check=False)
    if run.returncode != 0:
        raise MeasureFailed(f"skyhook_frame_bench failed: {run.stderr.decode()!r}")
    medians = {}
    for entry in json.loads(run.stdout)["benchmarks"]:
        if entry.get("error_occurred"):
            raise MeasureFailed(f"{entry['name']}: {entry.get('error_message')}")
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[entry["time_unit"]]
            medians[entry["run_name"]] = (entry["cpu_time"] * scale, entry["real_time"] * scale)
    return medians["FramePass/mid_run"], medians["FrameCopy/two_frames"]


# --- 2. Pacing under the dummy video driver ----------------------------------------------------------

def pacing_of(presents):
    intervals = [b - a for a, b in zip(presents, presents[1:])]
    distances = [abs(d - PERIOD_MS) for d in intervals]
    return {
        "distance": statistics.median(distances),
        "within": sum(1 for d in distances if d <= 0.5) / len(distances),
        "rate": len(intervals) * 1000.0 / (presents[-1] - presents[0]),
    }


def run_side_by_side(commands, env):
    """Runs the programs at the same time, so that every stall of the machine falls on all of them
    alike; returns each one's present moments."""
    outs, processes = [], []
    try:
        for argv in commands:
            out = tempfile.TemporaryFile()
            outs.append(out)
            processes.append(start(argv, env, stdout=out)[0])
        results = []
        for argv, process, out in zip(commands, processes, outs):
            status, _ = reap(process, deadline=PASSES / 60.0 + DEADLINE_S)
            if status != 0:
                raise MeasureFailed(f"{argv[0]} ended with status {status}: {process.stderr.read().decode()!r}")
            out.seek(0)
            results.append(read_presents(out.read().decode())[1])
        return results
    finally:
        for out in outs:
            out.close()


def pacing(build, repetitions):
    env = program_env(video="dummy")
    game = [os.path.join(build, "skyhook_timed_game"), "--passes", str(PASSES + 1),
            "--click-every", str(TIMED_CLICK_EVERY)]
    bare = [os.path.join(build, "skyhook_bare_sdl"), "--passes", str(PASSES + 1), "--log"]
    results = {"game": [], "bare": []}
    for _ in range(repetitions):
        # Each one sleeps through almost all of its frame, so two of them barely meet on two cores.
        game_presents, bare_presents = run_side_by_side([game, bare], env)
        results["game"].append(pacing_of(game_presents))
        results["bare"].append(pacing_of(bare_presents))
    medians = {who: {key: statistics.median(r[key] for r in runs) for key in runs[0]} for who, runs in results.items()}
    return medians, results


# --- 3 and 5. CPU and memory in a real window -------------------------------------------------------

def window_session(xvfb, argv, title, acceleration="0", scale=1, window_s=WINDOW_S, pause_s=0.0, size=None):
    """Starts a program, plays it with the mouse, and measures it; returns cpu, paused cpu, peak KiB.
    The window is made size (width, height), by default scale times the frame; the game would
    otherwise open as large as the screen allows."""
    env = program_env(display=xvfb.display, acceleration=acceleration)
    process, _ = start(argv, env)
    clicker = None
    width, height = size or (240 * scale, 320 * scale)
    scale = max(1, min(width // 240, height // 320))
    left, top = (width - 240 * scale) // 2, (height - 320 * scale) // 2
    try:
        window = xvfb.find_window(process, title)
        xvfb.tool("xdotool", "windowsize", "--sync", window, str(width), str(height))
        xvfb.tool("xdotool", "windowfocus", window)
        # Aim a little right of straight up, then click to start a run; the clicker keeps firing.
        xvfb.tool("xdotool", "mousemove", "--window", window, str(left + 130 * scale), str(top + 60 * scale))
        xvfb.tool("xdotool", "click", "1")
        clicks = int((SETTLE_S + window_s) * 1000 / CLICK_GAP_MS) + 2
        clicker = subprocess.Popen(["xdotool", "click", "--repeat", str(clicks), "--delay", str(CLICK_GAP_MS), "1"],
                                   env=dict(os.environ, DISPLAY=xvfb.display), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        LIVE.append(clicker)
        time.sleep(SETTLE_S)
        playing = cpu_share(process.pid, window_s)
        clicker.kill()
        clicker.wait()
        LIVE.remove(clicker)
        clicker = None
        paused = None
        if pause_s > 0:
            xvfb.tool("xdotool", "key", "--window", window, "Tab")
            time.sleep(SETTLE_S)
            paused = cpu_share(process.pid, pause_s)
            xvfb.tool("xdotool", "key", "--window", window, "Tab")
        if process.poll() is not None:
            raise MeasureFailed(f"{argv[0]} ended during the measurement")
    finally:
        if clicker is not None:
            clicker.kill()
            clicker.wait()
            LIVE.remove(clicker)
        status, peak_kib = stop(process)
    if status != 0:
        raise MeasureFailed(f"{argv[0]} ended with status {status}: {process.stderr.read().decode()!r}")
    return playing, paused, peak_kib


def startup_once(xvfb, argv, acceleration="0"):
    """Milliseconds from starting the program to the end of its first present, and its peak KiB."""
    env = program_env(display=xvfb.display, acceleration=acceleration)
    with tempfile.TemporaryFile() as out:
        process, started = start(argv, env, stdout=out)
        status, peak_kib = reap(process)
        out.seek(0)
        text = out.read().decode()
    if status != 0:
        raise MeasureFailed(f"{argv[0]} ended with status {status}: {process.stderr.read().decode()!r}")
    first_shown, _ = read_presents(text)
    return first_shown - started * 1000.0, peak_kib


# --- Report -------------------------------------------------------------------------------------

def line(label, value, yardstick, ratio, goal, verdict):
    print(f"  {label:<44} {value:>11} {yardstick:>11} {ratio:>8}  {goal:<18} {verdict}")


def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("--"):
        print(__doc__, file=sys.stderr)
        return 2
    build = args[0]
    options = dict(zip(args[1::2], args[2::2]))
    repetitions = max(1, int(options.get("--repetitions", 3)))
    full = options.get("--only") != "latency"
    game_binary = os.path.join(build, "skyhook")
    timed = os.path.join(build, "skyhook_timed_game")
    bare = os.path.join(build, "skyhook_bare_sdl")
    frames = game_mixer_frames()
    # The yardstick in a window opens the mixer as the game does.
    bare_mixing = [bare, "--mixer", str(frames)]
    began = time.monotonic()
    load = os.getloadavg()
    print(f"Skyhook Tower speed, {repetitions} repetitions of each figure (medians); "
          f"load average at start {load[0]:.2f}, {os.cpu_count()} cores")

    if full:
        print("  ... one pass, headless", flush=True)
        (pass_cpu, pass_real), (copy_cpu, copy_real) = frame_pass(build, repetitions)
    print("  ... pacing under the dummy video driver", flush=True)
    paced, paced_runs = pacing(build, max(5 if full else 3, repetitions))

    xvfb = Xvfb()
    try:
        print(f"  ... real window on Xvfb {xvfb.display}: playing and paused", flush=True)
        main_runs = {"game": [], "bare": []}
        for _ in range(repetitions):
            main_runs["bare"].append(window_session(xvfb, bare_mixing, BARE_TITLE))
            main_runs["game"].append(window_session(xvfb, [game_binary], GAME_TITLE, pause_s=PAUSE_WINDOW_S))

        if full:
            print("  ... start-up to the first frame", flush=True)
            starts = {key: [] for key in ("bare", "game 0", "game unset", "game 1")}
            for _ in range(max(9, 3 * repetitions)):
                starts["bare"].append(startup_once(xvfb, [bare, "--passes", "1", "--log"]))
                starts["game 0"].append(startup_once(xvfb, [timed, "--passes", "1"]))
                starts["game unset"].append(
                    startup_once(xvfb, [timed, "--passes", "1", "--framebuffer-acceleration", "unset"]))
                starts["game 1"].append(
                    startup_once(xvfb, [timed, "--passes", "1", "--framebuffer-acceleration", "1"]))
    finally:
        xvfb.stop()

    if full:
        print(f"  ... big windows on a {BIG_SCREEN} screen", flush=True)
        big = Xvfb(BIG_SCREEN)
        big_runs = {label: {"game": [], "bare": []} for label, _, _ in BIG_WINDOWS}
        try:
            print("  ... hint and scale matrix", flush=True)
            matrix = {}
            for hint, scale in (("0", 3), ("1", 1), ("1", 3)):
                matrix[(hint, scale)] = [window_session(big, [game_binary], GAME_TITLE, acceleration=hint,
                                                        scale=scale, window_s=MATRIX_WINDOW_S)
                                         for _ in range(repetitions)]
            print("  ... 3x and 6x beside the bare program", flush=True)
            for _ in range(repetitions):
                for label, width, height in BIG_WINDOWS:
                    big_runs[label]["bare"].append(window_session(big, bare_mixing, BARE_TITLE, size=(width, height),
                                                                  window_s=MATRIX_WINDOW_S))
                    big_runs[label]["game"].append(window_session(big, [game_binary], GAME_TITLE,
                                                                  size=(width, height), window_s=MATRIX_WINDOW_S))
        finally:
            big.stop()

    med = statistics.median
    game_cpu = med(r[0] for r in main_runs["game"])
    bare_cpu = med(r[0] for r in main_runs["bare"])
    paused_cpu = med(r[1] for r in main_runs["game"])
    game_peak = med(r[2] for r in main_runs["game"]) / 1024.0
    bare_peak = med(r[2] for r in main_runs["bare"]) / 1024.0

    print()
    line("figure", "game", "yardstick", "ratio", "goal", "")
    if full:
        pass_ratio = pass_cpu / copy_cpu
        line("one pass, headless, mid-run (us CPU)", f"{pass_cpu:.1f}", f"{copy_cpu:.1f}", f"{pass_ratio:.2f}x",
             "<= 3x two copies", verdict(pass_ratio <= 3.0))
        line("  same, wall clock (us)", f"{pass_real:.1f}", f"{copy_real:.1f}", f"{pass_real / copy_real:.2f}x", "",
             "")
        line("  share of the 16.7 ms frame budget", f"{100 * pass_cpu / 1000 / PERIOD_MS:.2f}%", "", "", "", "")
    cpu_ratio = game_cpu / bare_cpu
    line(f"CPU playing, {WINDOW_S:.0f} s = {PASSES} passes (% core)", f"{100 * game_cpu:.2f}", f"{100 * bare_cpu:.2f}",
         f"{cpu_ratio:.2f}x", "<= 1.3x bare", verdict(cpu_ratio <= 1.3))
    print(f"    (the yardstick opens the mixer with the game's buffer, {frames} frames)")
    if full:
        for label, _, _ in BIG_WINDOWS:
            game_big = med(r[0] for r in big_runs[label]["game"])
            bare_big = med(r[0] for r in big_runs[label]["bare"])
            line(f"CPU playing at {label}, {MATRIX_WINDOW_S:.0f} s (% core)", f"{100 * game_big:.2f}",
                 f"{100 * bare_big:.2f}", f"{game_big / bare_big:.2f}x", "<= 1.3x bare",
                 verdict(game_big / bare_big <= 1.3))
    line(f"CPU paused, {PAUSE_WINDOW_S:.0f} s (% core)", f"{100 * paused_cpu:.2f}", "", "", "< 1% of a core",
         verdict(paused_cpu < 0.01))
    g, b = paced["game"], paced["bare"]
    line("pacing, dummy driver: median |interval-16.667|", f"{g['distance']:.3f} ms", f"{b['distance']:.3f} ms",
         f"{g['distance'] / b['distance']:.2f}x" if b["distance"] > 0 else "-", "", "")
    within_ratio = g["within"] / b["within"] if b["within"] > 0 else 0.0
    line("pacing: share of intervals within 0.5 ms", f"{100 * g['within']:.1f}%", f"{100 * b['within']:.1f}%",
         f"{within_ratio:.2f}x", ">= 0.95x bare", verdict(within_ratio >= 0.95))
    line("pacing: mean rate (passes/s)", f"{g['rate']:.3f}", f"{b['rate']:.3f}", f"{g['rate'] / 60.0:.4f}",
         "60.0 +- 0.1%", verdict(abs(g["rate"] - 60.0) <= 0.06))
    if full:
        start_ms = {key: med(ms for ms, _ in runs) for key, runs in starts.items()}
        start_peak = {key: med(kib for _, kib in runs) / 1024.0 for key, runs in starts.items()}
        start_ratio = start_ms["game 0"] / start_ms["bare"]
        line("start-up to first present, Xvfb (ms)", f"{start_ms['game 0']:.1f}", f"{start_ms['bare']:.1f}",
             f"{start_ratio:.2f}x", "<= 1.3x bare", verdict(start_ratio <= 1.3))
    memory_ratio = game_peak / bare_peak
    line("peak resident memory, playing (MiB)", f"{game_peak:.1f}", f"{bare_peak:.1f}", f"{memory_ratio:.2f}x",
         "<= 1.5x bare", verdict(memory_ratio <= 1.5))

    if full:
        print()
        print("  SDL framebuffer acceleration hint, the real game in the real window (bare program: hint 0, 1x):")
        print(f"  {'hint':<8} {'start-up ms':>12} {'peak MiB at start':>18}")
        for key, label in (("game 0", "0"), ("game unset", "unset"), ("game 1", "1")):
            print(f"  {label:<8} {start_ms[key]:>12.1f} {start_peak[key]:>18.1f}")
        print(f"  {'bare':<8} {start_ms['bare']:>12.1f} {start_peak['bare']:>18.1f}")
        print(f"  {'hint':<8} {'scale':>5} {'CPU % core':>11} {'peak MiB':>9}   (CPU over {MATRIX_WINDOW_S:.0f} s; "
              f"hint 0 at 1x over {WINDOW_S:.0f} s)")
        print(f"  {'0':<8} {'1x':>5} {100 * game_cpu:>11.2f} {game_peak:>9.1f}")
        for (hint, scale), runs in matrix.items():
            print(f"  {hint:<8} {str(scale) + 'x':>5} {100 * med(r[0] for r in runs):>11.2f} "
                  f"{med(r[2] for r in runs) / 1024.0:>9.1f}")
    print()
    print("  every repetition, in the order taken (game / yardstick):")
    print("    CPU playing %: " + ", ".join(f"{100 * g[0]:.2f}/{100 * b[0]:.2f}"
                                           for g, b in zip(main_runs["game"], main_runs["bare"])))
    if full:
        for label, _, _ in BIG_WINDOWS:
            print(f"    CPU playing at {label} %: " + ", ".join(
                f"{100 * g[0]:.2f}/{100 * b[0]:.2f}" for g, b in zip(big_runs[label]["game"], big_runs[label]["bare"])))
    print("    CPU paused %: " + ", ".join(f"{100 * g[1]:.2f}" for g in main_runs["game"]))
    print("    pacing, share within 0.5 ms %: " + ", ".join(
        f"{100 * g['within']:.1f}/{100 * b['within']:.1f}" for g, b in zip(paced_runs["game"], paced_runs["bare"])))
    if full:
        print("    start-up ms: " + ", ".join(f"{g[0]:.1f}/{b[0]:.1f}"
                                           for g, b in zip(starts["game 0"], starts["bare"])))
    print("    peak MiB: " + ", ".join(f"{g[2] / 1024:.1f}/{b[2] / 1024:.1f}"
                                     for g, b in zip(main_runs["game"], main_runs["bare"])))
    print(f"\n  measured in {time.monotonic() - began:.0f} s; load average at the end {os.getloadavg()[0]:.2f}")
    return 0


if __name__ == "__main__":
    run(main)
