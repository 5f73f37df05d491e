#!/usr/bin/env bash
# Runs every libFuzzer binary in a folder for a fixed time, starting from its
# committed seed corpus. A finding stops the run; its input lands in
# build/fuzz/findings/ and belongs in fuzz/corpus/<target>/ once fixed.
set -euo pipefail
dir=${1:?fuzzer folder}
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/build/fuzz/work"
findings="$root/build/fuzz/findings"
mkdir -p "$work" "$findings"
# A small quarantine: the image reader frees large pictures, which would
# otherwise pile up against the memory limit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=32
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
status=0
for fuzzer in "$dir"/*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -n "$root/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  fi
  echo "fuzzing $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
      -artifact_prefix="$findings/$name-" -print_final_stats=1 "$corpus" > "$work/$name.log" 2>&1; then
    echo "finding in $name:"
    tail -n 40 "$work/$name.log"
    status=1
  fi
done
exit $status
