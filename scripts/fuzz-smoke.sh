#!/usr/bin/env bash
# Builds the libFuzzer targets (in the test build, from its objects) and runs
# each one for a few seconds, seeded with its corpus folder under fuzz/corpus/<target>
# when there is one. Targets run side by side, one per core (FUZZ_JOBS to
# change it); any target that finds a fault fails the run. Each target starts
# its engines, fonts and bases in LLVMFuzzerInitialize, outside any input; the
# limit of one input (FUZZ_TIMEOUT, seconds) leaves room for a machine whose
# every core is busy: an input that takes that long is a hang, not a slow start.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ls fuzz/*.fuzz.cpp >/dev/null 2>&1 || { echo "fuzz: no target"; exit 0; }
cmake --preset test >/dev/null
cmake --build --preset fuzz
seconds="${FUZZ_SECONDS:-10}"
timeout="${FUZZ_TIMEOUT:-60}"
jobs="${FUZZ_JOBS:-$(nproc)}"
journaux=$(mktemp -d)
trap 'rm -rf "$journaux"' EXIT

# One target: its last lines in its own log, its status in its exit code.
lancer() {
  local f="$1" name exe work status=0
  name=$(basename "$f" .fuzz.cpp); exe="build/test/fuzz/fuzz_${name//./_}"
  work=$(mktemp -d); local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  { echo "fuzz: $name (${seconds}s)"
    "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="$timeout" "$work" "${seeds[@]}" >"$journaux/$name.sortie" 2>&1 || status=$?
    tail -n 2 "$journaux/$name.sortie"
    [ "$status" -eq 0 ] || { echo "fuzz: $name failed ($status)"; tail -n 40 "$journaux/$name.sortie"; }
  } >"$journaux/$name.log"
  rm -rf "$work"
  return "$status"
}

echec=0
actifs=0
for f in fuzz/*.fuzz.cpp; do
  lancer "$f" &
  actifs=$((actifs + 1))
  if [ "$actifs" -ge "$jobs" ]; then
    wait -n || echec=1
    actifs=$((actifs - 1))
  fi
done
while [ "$actifs" -gt 0 ]; do
  wait -n || echec=1
  actifs=$((actifs - 1))
done
for f in fuzz/*.fuzz.cpp; do cat "$journaux/$(basename "$f" .fuzz.cpp).log"; done
exit "$echec"
