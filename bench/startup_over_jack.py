#!/usr/bin/python3
"""Start-up of the built editor as a user starts it under X, with no MIDI at all and with the
instrument's JACK ports stored, against an empty Qt Widgets window of the same size: the time
from starting the program to its window painted, the three started in turn, best of five
(after one round that is not counted).

    startup_over_jack.py BIN_FOLDER [RUNS]

Starts its own Xvfb, a private JACK server (dummy driver, 48 kHz, 1024-frame periods) and the
zq4n emulator, so it needs nothing running. BIN_FOLDER holds sonvirelle, zq4n-emulator and
empty_window (a Release build: build-bench/bin).
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PAINTED = "window painted"


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return False


def start_once(command, environment):
    """Milliseconds from starting the program to its first painted window."""
    started = time.monotonic()
    child = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
    try:
        for line in child.stderr:
            if PAINTED in line:
                return (time.monotonic() - started) * 1000.0
        raise SystemExit(f"the editor ended without painting its window ({child.wait()})")
    finally:
        child.terminate()
        child.wait(20)


def main():
    binaries = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    scratch = tempfile.mkdtemp(prefix="sonvirelle-startup.")
    display = f":{90 + os.getpid() % 9}"
    server = f"sonvirelle-startup-{os.getpid()}"
    helpers = []
    try:
        helpers.append(subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                                         "tcp"], stderr=subprocess.DEVNULL))
        jack_environment = dict(os.environ, JACK_DEFAULT_SERVER=server, JACK_NO_AUDIO_RESERVATION="1")
        helpers.append(subprocess.Popen(["jackd", "-n", server, "-d", "dummy", "-r", "48000", "-p",
                                         "1024"], env=jack_environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        subprocess.run(["jack_wait", "-s", server, "-w", "-t", "10"], env=jack_environment,
                       stdout=subprocess.DEVNULL, check=True)
        emulator = subprocess.Popen([os.path.join(binaries, "zq4n-emulator"), "--api", "jack",
                                     "--name", "zq4n-bench"], env=jack_environment,
                                    stdout=subprocess.PIPE, text=True)
        helpers.append(emulator)
        if emulator.stdout.readline().strip() != "ready":
            raise SystemExit("the emulator did not start")
        if not wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"), 10):
            raise SystemExit("Xvfb did not start")

        settings_folder = os.path.join(scratch, "config", "Orvanto")
        os.makedirs(settings_folder)
        environment = dict(jack_environment, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                           XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                           XDG_DATA_HOME=os.path.join(scratch, "data"),
                           SONVIRELLE_MIDI_API="jack",
                           QT_LOGGING_RULES="sonvirelle.startup.info=true")
        without_midi = {name: value for name, value in environment.items()
                        if name != "SONVIRELLE_MIDI_API"}  # the ALSA sequencer: none here
        editor = [os.path.join(binaries, "sonvirelle")]
        empty = [os.path.join(binaries, "empty_window")]
        stored = "MidiInDevice=zq4n-bench:zq4n-bench\nMidiOutDevice=zq4n-bench:zq4n-bench\n"
        cases = [("an empty Qt window, same size", empty, environment, ""),
                 ("the editor, no MIDI at all", editor, without_midi, ""),
                 ("the instrument's JACK ports stored", editor, environment, stored)]
        times = {case[0]: [] for case in cases}
        # A first round that is not counted: every counted start then follows another program's
        # exit, as the X and JACK servers tidy up after it. Without it the very first start,
        # which follows nothing, comes out a third faster than the same program's later ones.
        for counted in [False] + [True] * runs:
            for name, command, settings_environment, devices in cases:
                with open(os.path.join(settings_folder, "Sonvirelle.conf"), "w") as settings:
                    settings.write("[Zq4n]\nFindInstrument=0\n" + devices)
                taken = start_once(command, settings_environment)
                if counted:
                    times[name].append(taken)
        best = {name: min(taken) for name, taken in times.items()}
        median = {name: statistics.median(taken) for name, taken in times.items()}
        for name in times:
            print(f"{name:36} best {best[name]:6.1f} ms, median {median[name]:6.1f} ms  (runs: "
                  + ", ".join(f"{t:.1f}" for t in times[name]) + ")")
        floor, plain, jack = best.values()
        print(f"{'no MIDI against the empty window':36} {plain / floor:6.2f} x   (budget: 2.5 x; "
              f"medians {median[cases[1][0]] / median[cases[0][0]]:.2f} x)")
        print(f"{'JACK ports stored minus no MIDI':36} {jack - plain:+6.1f} ms  "
              "(budget: within 100 ms)")
    finally:
        for helper in reversed(helpers):
            helper.terminate()
            helper.wait(20)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
