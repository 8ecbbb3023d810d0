#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each one for a few seconds, seeded with
# its corpus folder under fuzz/corpus/<target> when there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ls fuzz/*.fuzz.cpp >/dev/null 2>&1 || { echo "fuzz: no target"; exit 0; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
seconds="${FUZZ_SECONDS:-10}"
for f in fuzz/*.fuzz.cpp; do
  name=$(basename "$f" .fuzz.cpp); exe="build/fuzz/fuzz/fuzz_${name//./_}"
  work=$(mktemp -d); seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  echo "fuzz: $name (${seconds}s)"
  "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$work" "${seeds[@]}" 2>&1 | tail -n 2
  rm -rf "$work"
done
