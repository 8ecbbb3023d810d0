#!/usr/bin/env bash
# Runs every benchmark of the optimised build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
for b in build/release/bench/bench_*; do [ -x "$b" ] && "$b"; done
