#!/usr/bin/env bash
# Builds the program and the benchmark helper (release settings) and runs every benchmark.
# Usage: bench/run.sh [--size small|full] [--pairs N] [--only first6,...] [--work DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja >/dev/null
nice cmake --build build -j2 --target qibarchiver qibzip qibunz qib_bench_tool ziplib_bench >/dev/null
exec python3 bench/run.py "$@"
