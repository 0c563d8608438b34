#!/usr/bin/env bash
# Runs a command against a private PipeWire: a session bus, pipewire and wireplumber in a scratch
# runtime folder, no audio hardware, and PipeWire's JACK library in place of JACK's, as on a
# current desktop. Exits 77 (skipped) with one line saying why when PipeWire cannot start here.
set -uo pipefail

skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}

for program in dbus-daemon pipewire wireplumber; do
    command -v "$program" >/dev/null || skip "$program is not installed (scripts/deps.sh installs it)"
done
jack_library_dir=
for dir in /usr/lib/*/pipewire-0.3/jack /usr/lib/pipewire-0.3/jack; do
    [[ -e $dir/libjack.so.0 ]] && jack_library_dir=$dir && break
done
[[ -n $jack_library_dir ]] || skip "PipeWire's JACK library is not installed (package pipewire-jack)"

scratch=$(mktemp -d /tmp/sonvirelle-pipewire.XXXXXX)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$scratch/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The private PipeWire must not find a system one, nor a JACK server of the test run.
unset PIPEWIRE_REMOTE JACK_DEFAULT_SERVER PULSE_SERVER
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
export XDG_CONFIG_HOME=${XDG_CONFIG_HOME:-$scratch/config}

dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$scratch/dbus.log" 2>&1 &
pids+=($!)
pipewire >"$scratch/pipewire.log" 2>&1 &
pids+=($!)

wait_for() { # seconds, condition...
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
if ! wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0"; then
    tail -n 20 "$scratch/pipewire.log" >&2
    skip "pipewire did not start"
fi
wireplumber >"$scratch/wireplumber.log" 2>&1 &
pids+=($!)

export SONVIRELLE_PIPEWIRE=$XDG_RUNTIME_DIR
export LD_LIBRARY_PATH=$jack_library_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
# A JACK client that opens and closes shows that PipeWire's JACK answers.
if ! wait_for 10 jack_lsp >/dev/null 2>&1; then
    tail -n 20 "$scratch/pipewire.log" "$scratch/wireplumber.log" >&2
    echo "PipeWire started, but its JACK library does not answer" >&2
    exit 1
fi
echo "PipeWire $(pipewire --version | sed -n 's/.*libpipewire \([0-9.]*\).*/\1/p') running in $XDG_RUNTIME_DIR"

"$@"
status=$?
if ((status != 0)); then
    echo "--- pipewire log (last lines)" >&2
    tail -n 20 "$scratch/pipewire.log" >&2
fi
exit "$status"
