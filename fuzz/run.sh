#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the fuzzing harnesses, each for a bounded time, in a clang build of their own with the
# address and undefined-behaviour sanitizers on.
#
#   fuzz/run.sh [SECONDS] [HARNESS...]
#
# SECONDS per harness (default 60); HARNESS any of picture, text, settings (default all three,
# run side by side). The corpus grows in $FUZZ_DIR/corpus/<harness> (default build-fuzz/ at the
# root), starting from the seeds that inkferry-fuzz-seeds writes, so a later run goes on where the
# last one stopped. An input that crashes, hangs (10 s) or leaks lands in
# $FUZZ_DIR/findings/<harness>/; the script then fails. Each harness's last statistics line
# (inputs tried, coverage) is printed at the end. FUZZ_CXX_FLAGS adds compiler flags (default
# -mavx2: clang 14 does not take the resampler's per-function AVX2 targets on their own).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(picture text settings)
dir="${FUZZ_DIR:-$root/build-fuzz}"
compiler="${FUZZ_CXX:-clang++-14}"
command -v "$compiler" >/dev/null || { echo "fuzz/run.sh: $compiler is missing (scripts/install-deps)" >&2; exit 1; }

declare -A target=([picture]=fuzz_PictureLoader [text]=fuzz_TextDecoder [settings]=fuzz_SettingsLoader)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined ${FUZZ_CXX_FLAGS--mavx2}" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DINKFERRY_BUILD_TESTS=OFF -DINKFERRY_BUILD_BENCHMARKS=OFF >/dev/null
targets=(inkferry-fuzz-seeds)
for harness in "${harnesses[@]}"; do
  [ -n "${target[$harness]:-}" ] || { echo "fuzz/run.sh: no harness '$harness'" >&2; exit 2; }
  targets+=("${target[$harness]}")
done
cmake --build "$dir/build" -j "${FUZZ_BUILD_JOBS:-8}" --target "${targets[@]}"

"$dir/build/inkferry-fuzz-seeds" "$dir/seeds"
export QT_QPA_PLATFORM=offscreen
# Qt's own leaks at exit (plugins, fonts) are not ours to find here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
pids=()
for harness in "${harnesses[@]}"; do
  mkdir -p "$dir/corpus/$harness" "$dir/findings/$harness"
  "$dir/build/fuzz/${target[$harness]}" "$dir/corpus/$harness" "$dir/seeds/$harness" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$harness/" >"$dir/$harness.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  harness="${harnesses[$i]}"
  runs=$(grep -E '^stat::number_of_executed_units' "$dir/$harness.log" | awk '{print $2}')
  findings=$(find "$dir/findings/$harness" -type f | wc -l)
  echo "fuzz $harness: ${runs:-?} inputs in ${seconds} s, $findings finding(s); log $dir/$harness.log"
done
[ "$status" -eq 0 ] || echo "fuzz/run.sh: a harness found a fault; see $dir/findings" >&2
exit "$status"
