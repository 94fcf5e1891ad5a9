#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a number of seconds of new inputs and prints one
# line of figures per harness; ends non-zero when any harness found a crash, a leak or a hang.
#
#   fuzz/run_harnesses.sh BUILD-DIRECTORY SECONDS [HARNESS...]
#
# JOBS harnesses (the processors, by default) run side by side, each on one processor.
#
# Each harness starts from its seed corpus (fuzz/corpus/<name>/, never written to) and the inputs
# earlier runs found (BUILD-DIRECTORY/fuzz/found/<name>/), with its dictionary when there is one.
# Its log goes to BUILD-DIRECTORY/fuzz/logs/<name>.log, an input that failed to
# BUILD-DIRECTORY/fuzz/failures/<name>-crash-..., to be replayed with
#   BUILD-DIRECTORY/fuzz/<name>_fuzz FILE
set -uo pipefail

if (($# < 2)); then
    echo "usage: $0 BUILD-DIRECTORY SECONDS [HARNESS...]" >&2
    exit 2
fi
build=$1
seconds=$2
shift 2
source_dir=$(cd "$(dirname "$0")" && pwd)
if (($#)); then
    harnesses=("$@")
else
    if ! mapfile -t harnesses < "$build/fuzz/harnesses"; then
        echo "$0: no list of harnesses in $build/fuzz (make fuzz configures it)" >&2
        exit 2
    fi
fi

mkdir -p "$build/fuzz/logs" "$build/fuzz/failures"

# One harness on new inputs; its exit status goes beside its log.
run_harness() {
    local name=$1 program=$build/fuzz/${1}_fuzz
    local found=$build/fuzz/found/$name log=$build/fuzz/logs/$name.log
    rm -f "$log.status"
    mkdir -p "$found"
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="$build/fuzz/failures/$name-")
    local dictionary=$source_dir/dictionaries/$name.dict
    [ -f "$dictionary" ] && options+=(-dict="$dictionary")
    "$program" "${options[@]}" "$found" "$source_dir/corpus/$name" > "$log" 2>&1
    echo $? > "$log.status"
}

failed=()
runnable=()
for name in "${harnesses[@]}"; do
    if [ -x "$build/fuzz/${name}_fuzz" ]; then
        runnable+=("$name")
    else
        echo "$name: no program $build/fuzz/${name}_fuzz (make fuzz builds it)" >&2
        failed+=("$name")
    fi
done
jobs=${JOBS:-$(nproc)}
running=0
for name in "${runnable[@]}"; do
    if ((running >= jobs)); then
        wait -n
        running=$((running - 1))
    fi
    run_harness "$name" &
    running=$((running + 1))
done
wait

printf '%-14s %12s %10s %8s %12s %8s %8s\n' harness executions "per second" edges instrumented \
    features corpus
for name in "${runnable[@]}"; do
    log=$build/fuzz/logs/$name.log
    status=$(cat "$log.status" 2> /dev/null || echo lost)
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    edges=$(grep -oE 'cov: [0-9]+' <<< "$last" | cut -d' ' -f2)
    features=$(grep -oE 'ft: [0-9]+' <<< "$last" | cut -d' ' -f2)
    corpus=$(grep -oE 'corp: [0-9]+' <<< "$last" | cut -d' ' -f2)
    instrumented=$(sed -n 's/.*(\([0-9]*\) inline 8-bit counters.*/\1/p' "$log" | head -n 1)
    printf '%-14s %12s %10s %8s %12s %8s %8s\n' "$name" "${executions:--}" "${speed:--}" \
        "${edges:--}" "${instrumented:--}" "${features:--}" "${corpus:--}"
    if [ "$status" != 0 ]; then
        echo "$name failed (status $status); see $log" >&2
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 >&2
        failed+=("$name")
    fi
done
if ((${#failed[@]})); then
    echo "fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
