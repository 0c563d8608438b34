#!/usr/bin/env bash
# Long fuzzing runs outside CI: every fuzz target for SECONDS seconds (default 600), at most JOBS
# at a time (default 2), each on a copy of its seed corpus in a scratch folder so the committed
# seeds are not flooded. Prints executions, coverage and any finding with its reproducer.
#
#   scripts/fuzz-long.sh [build-dir]        (default: build-fuzz)
#   SECONDS_PER_TARGET=60 JOBS=1 TARGETS="fuzz_midi_port" scripts/fuzz-long.sh
#
# Exits non-zero when any target found a crash, leak or time-out.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
"$repo/scripts/deps.sh"
build=${1:-$repo/build-fuzz}
seconds=${SECONDS_PER_TARGET:-600}
jobs=${JOBS:-2}
scratch=${FUZZ_SCRATCH:-$(mktemp -d /tmp/sonvirelle-fuzz-long.XXXXXX)}

# The targets, their seed folders and options, as the short CI runs declare them.
mapfile -t entries < <(grep -oE '"fuzz_[a-z_]+\|[^"]+"' "$repo/fuzz/CMakeLists.txt" | tr -d '"')
if [[ -n ${TARGETS:-} ]]; then
    mapfile -t entries < <(printf '%s\n' "${entries[@]}" | grep -E "^($(tr ' ' '|' <<<"$TARGETS"))\|")
fi
names=()
for entry in "${entries[@]}"; do names+=("${entry%%|*}"); done

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DSONVIRELLE_SANITIZE=ON -DSONVIRELLE_FUZZ=ON
fi
cmake "$build" -DSONVIRELLE_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target "${names[@]}"

export LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp
export QT_QPA_PLATFORM=offscreen

run_target() {
    local name=$1 seeds=$2 options=$3
    local work=$scratch/$name
    mkdir -p "$work/corpus" "$work/findings"
    cp -r "$repo/fuzz/corpus/$seeds/." "$work/corpus/"
    # shellcheck disable=SC2086 # the options are separate words
    nice -n 10 "$build/bin/$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/findings/" $options "$work/corpus" >"$work/log" 2>&1 || true
}

echo "fuzzing ${#entries[@]} targets for ${seconds} s each, ${jobs} at a time, in $scratch"
running=0
for entry in "${entries[@]}"; do
    IFS="|" read -r name _ seeds options <<<"$entry"
    run_target "$name" "$seeds" "$options" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
printf '\n%-24s %12s %10s %8s %8s  %s\n' target executions exec/s cov ft findings
for name in "${names[@]}"; do
    log=$scratch/$name/log
    runs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
    speed=$(grep -oE '^stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || echo '?')
    ft=$(grep -oE 'ft: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || echo '?')
    findings=$(find "$scratch/$name/findings" -type f | sort)
    printf '%-24s %12s %10s %8s %8s  %s\n' "$name" "$runs" "$speed" "$cov" "$ft" \
        "${findings:-none}"
    if [[ -n $findings ]]; then
        status=1
        grep -m1 -A12 -E '^==[0-9]+==ERROR|deadly signal|timeout' "$log" || true
        echo "reproduce: $build/bin/$name $(head -1 <<<"$findings")"
    fi
done
echo "logs and corpora: $scratch"
exit $status
