#!/usr/bin/python3
"""Takes the README's screenshots from the real program.

Started by scripts/screenshots.sh, which builds the programs and starts a private JACK server.
The emulator holds a demonstration bank in its user bank 1; the editor, offscreen and driven
through its automation socket as a user would drive it, receives that bank into bank A, selects a
performance, and its window is grabbed on the performance page and on the bank page, then on the
performance page at 75, 150 and 300 % (zoomed with the keys, on a screen large enough for 300 %);
back at 100 %, a few knobs are turned, the original is compared and the list of what changed is
grabbed; last the library window, which has recorded the received bank, is grabbed with a search
typed, and again with a row auditioned, beside the editor's display saying so. The first picture
is the window as it starts, before the bank is received.

    screenshots.py BUILD_BIN_FOLDER OUTPUT_FOLDER
"""

import os
import socket
import subprocess
import sys
import tempfile
import time

SIGNATURE_LENGTH = 33  # the bank file's signature, before the 128 records
RECORD = 264
BANK = 128
WINDOW = (721, 600)  # the window at 100 %
SHOWN_ZOOMS = (75, 150, 300)

# Names and categories of the demonstration bank (category numbers index the editor's list).
SOUNDS = [
    ("Warm Pad", 12), ("Glass EP", 1), ("Fat Bass", 5), ("Brass Up", 8), ("Soft Str", 6),
    ("Bell Arp", 2), ("Hammond", 3), ("Nylon Gt", 4), ("Sync Ld", 11), ("Choir Ah", 19),
    ("Flute Bx", 10), ("Sax Solo", 9), ("Sweep FX", 13), ("Pluck 5t", 18), ("Wah Clav", 2),
    ("Sub Bass", 5),
]
# Layer parameters varied per performance (offsets in a 45-byte layer block) and their ranges.
LAYER_VARIATIONS = [(17, 40, 100), (18, 30, 110), (19, 20, 90), (21, 30, 110), (30, 20, 110)]
LAYER_STARTS = [84, 129, 174, 219]


def init_record(source_folder):
    """The editor's initial performance, from the bank of initial performances in the sources."""
    with open(os.path.join(source_folder, "fuzz/corpus/bank/initperf-bank.SPB"), "rb") as bank:
        data = bank.read()
    return bytearray(data[SIGNATURE_LENGTH:SIGNATURE_LENGTH + RECORD])


def demonstration_bank(source_folder):
    base = init_record(source_folder)
    records = []
    for slot in range(BANK):
        name, category = SOUNDS[slot % len(SOUNDS)]
        if slot >= len(SOUNDS):
            name = f"{name[:4]} {slot + 1:03d}"
        record = bytearray(base)
        record[0:8] = name.ljust(8)[:8].encode("ascii")
        record[8] = category
        for layer, start in enumerate(LAYER_STARTS):
            for offset, low, high in LAYER_VARIATIONS:
                record[start + offset] = low + (slot * 37 + layer * 11 + offset * 7) % (high - low)
        records.append(bytes(record))
    return records


def write_emulator_state(path, user_bank_1, initial):
    with open(path, "wb") as state:
        state.write(b"ZQ4NEMU1")
        for record in user_bank_1:
            state.write(record)
        for _ in range(BANK):
            state.write(bytes(initial))


def write_screen_config(path):
    """One offscreen screen that holds the window at its largest zoom."""
    with open(path, "w", encoding="utf-8") as config:
        config.write('{"screens": [{"name": "Shots", "x": 0, "y": 0, "width": 2560, '
                     '"height": 1920, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}')


def grab_zoomed(hook, percent, output):
    """Zooms with the keys as a user does, waits for the status to clear and grabs the window."""
    hook.do("key Ctrl+0")
    for _ in range(abs(percent - 100) // 25):
        hook.do("key Ctrl++" if percent > 100 else "key Ctrl+-")
    hook.wait_until("value LCDPerformance", lambda a: f"Zoom {percent} %" in a, 10)
    hook.wait_until("value LCDPerformance", lambda a: "Zoom" not in a, 10)
    answer = hook.do(f"grab {os.path.join(output, f'zoom-{percent}.png')}")
    size = f"{round(WINDOW[0] * percent / 100)}x{round(WINDOW[1] * percent / 100)}"
    if answer != f"ok {size}":
        raise SystemExit(f"the window at {percent} % is {answer}, not {size}")


class Hook:
    """The editor's automation socket: one command a line, one answer a line."""

    def __init__(self, path, program):
        deadline = time.monotonic() + 60
        while True:
            try:
                self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.socket.connect(path)
                break
            except OSError:
                if program.poll() is not None or time.monotonic() > deadline:
                    raise SystemExit("the editor did not open its automation socket")
                time.sleep(0.1)
        self.file = self.socket.makefile("rw", encoding="utf-8", newline="\n")

    def ask(self, command):
        self.file.write(command + "\n")
        self.file.flush()
        return self.file.readline().rstrip("\n")

    def do(self, command):
        answer = self.ask(command)
        if not answer.startswith("ok"):
            raise SystemExit(f"{command}: {answer}")
        return answer

    def wait_until(self, command, predicate, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            answer = self.ask(command)
            if predicate(answer):
                return answer
            time.sleep(0.2)
        raise SystemExit(f"gave up waiting on '{command}': {answer}")


def main():
    binaries, output = sys.argv[1], os.path.abspath(sys.argv[2])
    sources = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.makedirs(output, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="sonvirelle-shots.")
    bank = demonstration_bank(sources)
    write_emulator_state(os.path.join(scratch, "emulator.state"), bank, init_record(sources))

    name = f"zq4n-shots-{os.getpid()}"
    emulator = subprocess.Popen(
        [os.path.join(binaries, "zq4n-emulator"), "--api", "jack", "--name", name,
         "--state", os.path.join(scratch, "emulator.state")],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        for line in emulator.stdout:
            if line.strip() == "ready":
                break
        else:
            raise SystemExit("the emulator did not open its ports")
        config = os.path.join(scratch, "config", "Orvanto")
        os.makedirs(config)
        with open(os.path.join(config, "Sonvirelle.conf"), "w", encoding="utf-8") as settings:
            settings.write(f"[Zq4n]\nMidiInDevice={name}:{name}\nMidiOutDevice={name}:{name}\n")
        hook_path = os.path.join(scratch, "hook")
        screen = os.path.join(scratch, "screen.json")
        write_screen_config(screen)
        environment = dict(os.environ, QT_QPA_PLATFORM=f"offscreen:configfile={screen}",
                           XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                           XDG_DATA_HOME=os.path.join(scratch, "data"),
                           SONVIRELLE_MIDI_API="jack", SONVIRELLE_AUTOMATION_SOCKET=hook_path)
        editor = subprocess.Popen([os.path.join(binaries, "sonvirelle")], env=environment)
        try:
            hook = Hook(hook_path, editor)
            hook.wait_until("status", lambda a: a.startswith("ok enabled idle"), 20)
            hook.wait_until("value LCDPerformance", lambda a: "001 " in a, 10)
            hook.do(f"grab {os.path.join(output, 'startup.png')}")
            hook.do("click BtnPageBank")
            hook.do("click BtnBEBankRecvUsr1")
            hook.wait_until("status", lambda a: a.startswith("ok enabled idle"), 180)
            hook.wait_until("value Bank1Listview row 0",
                            lambda a: SOUNDS[0][0] in a, 10)
            time.sleep(1.5)  # the receive's status line has given way to the first performance
            hook.do("dclick Bank1Listview row 3")
            hook.wait_until("value LCDPerformance", lambda a: "004 Brass Up" in a, 10)
            hook.do(f"grab {os.path.join(output, 'bank-page.png')}")
            hook.do("click BtnPagePerf")
            time.sleep(0.3)
            hook.do(f"grab {os.path.join(output, 'performance-page.png')}")
            for percent in SHOWN_ZOOMS:
                grab_zoomed(hook, percent, output)
            hook.do("key Ctrl+0")
            hook.wait_until("value LCDPerformance", lambda a: "Zoom" not in a, 10)
            # Compare: a few knobs turned, the original shown, and what changed listed.
            hook.do("drag PotiLPFCutoff 0 -30")
            hook.do("drag PotiLFOSpeed 0 25")
            hook.do("click BtnLayer2Edit")
            hook.do("drag PotiAmpRelTm 0 -20")
            hook.wait_until("idle", lambda a: a == "ok idle", 10)
            hook.do("key Ctrl+K")
            hook.wait_until("value LCDPerformance", lambda a: "Compare: original" in a, 10)
            hook.do(f"grab {os.path.join(output, 'compare-status.png')}")
            hook.do("click LCDPerformance")
            hook.wait_until("idle", lambda a: a == "ok idle", 10)
            time.sleep(0.3)
            hook.do(f"grab {os.path.join(output, 'changes-panel.png')} WhatChanged")
            hook.do("activate")  # What changed has the keys: back to the editor
            hook.do("key Ctrl+L")
            hook.wait_until("idle", lambda a: a == "ok idle", 10)
            hook.do("type ba")
            hook.wait_until("idle", lambda a: a == "ok idle", 10)
            time.sleep(0.5)
            hook.do(f"grab {os.path.join(output, 'library-window.png')} Library")
            hook.do("click LibraryList row 1")
            hook.do("key Space")
            hook.wait_until("idle", lambda a: a == "ok idle", 10)
            hook.wait_until("value LCDPerformance", lambda a: "Audition:" in a, 10)
            hook.do(f"grab {os.path.join(output, 'library-audition.png')} Library")
            hook.do(f"grab {os.path.join(output, 'audition-display.png')}")
            # A set list made with the keys in the library's pane, then played on stage.
            hook.do("activate Library")
            hook.do("key Escape")  # the audition ends
            hook.do("click NewSetList")
            hook.wait_until("modal", lambda a: "QInputDialog" in a, 10)
            hook.do("type Friday")
            hook.do("key Return")
            hook.wait_until("modal", lambda a: a == "ok none", 10)
            hook.do("activate Library")
            hook.do("click LibrarySearch")
            hook.do("key Ctrl+A")
            hook.do("key Backspace")
            hook.wait_until("value LibraryCount", lambda a: " found of " in a and " 1 found" not in a, 10)
            for row in (3, 1, 0):
                hook.do(f"click LibraryList row {row}")
                hook.do("key Insert")
            hook.wait_until("value SetListEntries row 2", lambda a: a.startswith("ok   3  "), 10)
            hook.do(f"grab {os.path.join(output, 'setlists.png')} Library")
            hook.do("click PlayOnStage")
            hook.wait_until("idle", lambda a: a == "ok idle", 10)
            time.sleep(0.5)
            hook.do(f"grab {os.path.join(output, 'stage-view.png')} StageView")
            hook.do("activate StageView")
            hook.do("key Escape")
            hook.ask("quit")
            editor.wait(20)
        finally:
            if editor.poll() is None:
                editor.terminate()
                editor.wait(20)
    finally:
        emulator.terminate()
        emulator.wait(20)
    print(f"screenshots in {output}")


if __name__ == "__main__":
    main()
