#!/usr/bin/env bash
# The editor as a screen reader meets it: a private session bus (which starts the AT-SPI bus when
# the program asks for it), a virtual X display, the program on the built-in instrument, and a
# client that finds the knobs by name over AT-SPI and sets one.
#   atspi_session.sh PROGRAM CLIENT_SCRIPT
set -euo pipefail
program=$1
client=$2

scratch=$(mktemp -d /tmp/sonvirelle-atspi.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config/Orvanto" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf '[Zq4n]\nMidiInDevice=Zq4n Emulator (built-in)\nMidiOutDevice=Zq4n Emulator (built-in)\n' \
    >"$scratch/config/Orvanto/Sonvirelle.conf"
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime
# Leaks are checked by the other tests; the display and bus libraries keep theirs to the end.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" >"$XDG_RUNTIME_DIR/program.log" 2>&1 &
    program=$!
    status=0
    /usr/bin/python3 "$2" || status=$?
    for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program" 2>/dev/null; then
        [[ $status -eq 0 ]] && { echo "the program did not end with its EXIT button"; status=1; }
        kill "$program"
    fi
    wait "$program" 2>/dev/null || true
    [[ $status -eq 0 ]] || cat "$XDG_RUNTIME_DIR/program.log"
    exit $status' atspi-session "$program" "$client"
