#!/usr/bin/python3
"""sound_server.py -- a private sound server that plays into nothing (PulseAudio, or PipeWire with its PulseAudio server), for the benchmarks and the page checks.

As a module:  server = NullSoundServer("pulseaudio" | "pipewire", rate=48000, log_underruns=False)
              server.address is what PULSE_SERVER takes; server.client_env(env) adds what a client needs
              (SDL's PulseAudio driver, and its PipeWire driver on PipeWire); server.underruns() counts the
              underruns the server itself reported of its clients' playback streams (log_underruns=True);
              server.stop() ends it all and removes its folder.
As a program: sound_server.py [--kind pulseaudio|pipewire] [--rate HZ]
              prints the address once the server answers, and runs until its standard input closes or it
              is told to end (SIGTERM); a server that cannot start says why and ends with status 1.

Each server lives in a folder of its own (its XDG_RUNTIME_DIR, HOME and state), so servers started side by
side never meet, and it has a null sink named nullsink at the given rate, the default sink, whose monitor
(nullsink.monitor) records what was played. No real sound device is opened: PulseAudio loads the null sink
and the socket alone; PipeWire gets a null sink in its own configuration, and WirePlumber (its session
manager, which links streams to the sink) is told to look for no devices. Both run as a desktop's do, with
real-time scheduling where allowed (rtkit grants it on a desktop). PipeWire's session manager wants a session
bus: a private dbus-daemon gives it one.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

KINDS = ("pulseaudio", "pipewire")
START_DEADLINE_S = 30.0
# The silent stream that keeps PulseAudio's null sink awake is named so, so that its own underruns are not
# counted.
KEEPER = "skyhook-keeper"

# PipeWire's configuration drop-in: the graph at RATE, and a null sink that drives it as a sound card would.
PIPEWIRE_NULL_SINK = """context.properties = {
    default.clock.rate          = RATE
    default.clock.allowed-rates = [ RATE ]
}
context.objects = [
    { factory = adapter
        args = {
            factory.name     = support.null-audio-sink
            node.name        = "nullsink"
            node.description = "Null sink"
            media.class      = Audio/Sink
            audio.rate       = RATE
            audio.position   = [ FL FR ]
            object.linger    = true
            monitor.channel-volumes = true
        }
    }
]
"""
# WirePlumber's: no sound cards, cameras or Bluetooth devices, so that only the null sink is there.
WIREPLUMBER_NO_DEVICES = {
    "main.lua.d": "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n",
    "bluetooth.lua.d": "bluez_monitor.enabled = false\n",
}
# What each server writes to its log for an underrun of a playback stream: PulseAudio (at debug level)
# names the stream, pipewire-pulse (at info level) the client.
UNDERRUN_LINES = {
    "pulseaudio": re.compile(r"(?:Implicit underrun of|Underrun on) '([^']*)'"),
    "pipewire": re.compile(r"\[([^\]]*)\]: UNDERFLOW "),
}


class SoundServerFailed(Exception):
    pass


class NullSoundServer:
    def __init__(self, kind="pulseaudio", rate=48000, log_underruns=False):
        if kind not in KINDS:
            raise SoundServerFailed(f"no sound server named {kind!r}: {', '.join(KINDS)}")
        self.kind = kind
        self.rate = rate
        self.folder = tempfile.mkdtemp(prefix=f"skyhook-{kind}-")
        self.processes = []  # in the order started: stopped in reverse
        self.log = os.path.join(self.folder, "server.log") if log_underruns else None
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.folder, HOME=self.folder,
                        XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                        XDG_STATE_HOME=os.path.join(self.folder, "state"), PULSE_STATE_PATH=self.folder)
        for inherited in ("PULSE_SERVER", "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
                          "DISPLAY", "WAYLAND_DISPLAY"):
            self.env.pop(inherited, None)
        try:
            if kind == "pulseaudio":
                self._start_pulseaudio()
            else:
                self._start_pipewire()
        except BaseException:
            self.stop()
            raise

    def _spawn(self, name, argv, env=None, log=None):
        try:
            out = open(log, "ab") if log else subprocess.DEVNULL
            process = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=subprocess.STDOUT if log else subprocess.DEVNULL)
        except FileNotFoundError:
            raise SoundServerFailed(f"{name} is not installed ({argv[0]} not found)") from None
        finally:
            if log:
                out.close()
        self.processes.append(process)
        return process

    def _wait_for(self, path, process, name):
        end = time.monotonic() + START_DEADLINE_S
        while not os.path.exists(path):
            if process.poll() is not None:
                raise SoundServerFailed(f"{name} stopped at once (status {process.returncode})"
                                        + (f"; see {self.log}" if self.log else ""))
            if time.monotonic() > end:
                raise SoundServerFailed(f"{name} made no {os.path.basename(path)} within {START_DEADLINE_S:.0f} s")
            time.sleep(0.05)

    def _start_pulseaudio(self):
        socket = os.path.join(self.folder, "native")
        self.address = f"unix:{socket}"
        logging = ["--log-level=debug", f"--log-target=file:{self.log}"] if self.log else []
        daemon = self._spawn("PulseAudio", [
            "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--disallow-exit",
            "--realtime=yes", "--high-priority=yes", *logging,
            f"--load=module-null-sink sink_name=nullsink rate={self.rate} channels=2",
            f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}"])
        self._wait_for(socket, daemon, "PulseAudio")
        # With no stream of its own to play, the null sink wakes only every 2 s, and a new stream's first
        # request waits that long; a silent stream asking for 10 ms keeps it waking as a sound card would.
        self._spawn("pacat (pulseaudio-utils)", [
            "pacat", f"--server={self.address}", "--playback", "--latency-msec=10", "--raw", "--format=s16le",
            f"--rate={self.rate}", "--channels=2", f"--client-name={KEEPER}", f"--stream-name={KEEPER}",
            "/dev/zero"])

    def _start_pipewire(self):
        config = self.env["XDG_CONFIG_HOME"]
        os.makedirs(os.path.join(config, "pipewire", "pipewire.conf.d"))
        with open(os.path.join(config, "pipewire", "pipewire.conf.d", "skyhook-null-sink.conf"), "w") as drop_in:
            drop_in.write(PIPEWIRE_NULL_SINK.replace("RATE", str(self.rate)))
        for folder, text in WIREPLUMBER_NO_DEVICES.items():
            os.makedirs(os.path.join(config, "wireplumber", folder))
            with open(os.path.join(config, "wireplumber", folder, "51-skyhook-no-devices.lua"), "w") as drop_in:
                drop_in.write(text)
        bus = os.path.join(self.folder, "bus")
        dbus = self._spawn("dbus-daemon (dbus)", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                                  f"--address=unix:path={bus}"])
        self._wait_for(bus, dbus, "dbus-daemon")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"
        daemon = self._spawn("PipeWire (pipewire)", ["pipewire"])
        self._wait_for(os.path.join(self.folder, "pipewire-0"), daemon, "PipeWire")
        manager = self._spawn("WirePlumber (wireplumber)", ["wireplumber"])
        # Info level for pipewire-pulse: where it reports each UNDERFLOW of a playback stream.
        pulse_env = dict(self.env, PIPEWIRE_DEBUG="3") if self.log else self.env
        pulse = self._spawn("pipewire-pulse", ["pipewire-pulse"], env=pulse_env, log=self.log)
        socket = os.path.join(self.folder, "pulse", "native")
        self.address = f"unix:{socket}"
        self._wait_for(socket, pulse, "pipewire-pulse")
        # Streams play only once the session manager has made the null sink the default.
        end = time.monotonic() + START_DEADLINE_S
        while True:
            info = subprocess.run(["pactl", f"--server={self.address}", "info"], env=self.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if "Default Sink: nullsink" in info.stdout:
                break
            if manager.poll() is not None or time.monotonic() > end:
                raise SoundServerFailed("WirePlumber never made the null sink the default"
                                        + (f" (it stopped, status {manager.returncode})" if manager.poll() is not None
                                           else ""))
            time.sleep(0.1)

    def client_env(self, env=None):
        """env (by default this process's) with what a sound client needs to play here: the PulseAudio address,
        and on PipeWire its folder, where SDL's PipeWire driver finds the server."""
        env = dict(os.environ if env is None else env, PULSE_SERVER=self.address)
        if self.kind == "pipewire":
            env["PIPEWIRE_RUNTIME_DIR"] = self.folder
            env.pop("PIPEWIRE_REMOTE", None)
        return env

    def underrun_names(self):
        """The name the server gave each underrun it logged so far, in order: a stream's (PulseAudio) or a
        client's (pipewire-pulse). The keeper's are left out."""
        if self.log is None:
            raise SoundServerFailed("the server was started without log_underruns")
        try:
            with open(self.log, errors="replace") as text:
                names = UNDERRUN_LINES[self.kind].findall(text.read())
        except FileNotFoundError:
            return []
        return [name for name in names if name != KEEPER]

    def underruns(self):
        return len(self.underrun_names())

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []
        shutil.rmtree(self.folder, ignore_errors=True)


def main():
    import argparse
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kind", choices=KINDS, default="pulseaudio")
    parser.add_argument("--rate", type=int, default=48000)
    options = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        server = NullSoundServer(options.kind, options.rate)
    except SoundServerFailed as failure:
        print(f"sound_server: {failure}", file=sys.stderr)
        return 1
    try:
        print(server.address, flush=True)
        # Ends when whoever started it goes away, even without a word.
        ended = threading.Event()
        threading.Thread(target=lambda: (sys.stdin.read(), ended.set()), daemon=True).start()
        while not ended.wait(0.5):
            pass
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
