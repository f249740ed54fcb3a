#!/bin/sh
# Times the compile of two generated DSDTs, one with 5,000 named objects and
# 20,000 references and one with ten times as many, and prints both and the
# ratio (linear name resolution: about 10).
#
#   sh bench/xref.sh [BUILD_DIR]     (default: build)
# Environment: BENCH_DIR scratch folder (default /tmp/velt-bench), CXX compiler for the generator.
set -eu
Root=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-build}
case $Build in /*) ;; *) Build=$Root/$Build ;; esac
Velt=$Build/velt
Dir=${BENCH_DIR:-/tmp/velt-bench}
[ -x "$Velt" ] || { echo "no velt binary at $Velt" >&2; exit 1; }
mkdir -p "$Dir/xref"
cd "$Dir/xref"
${CXX:-c++} -O2 -std=c++20 -o gen_xref "$Root/bench/gen_xref.cpp"
[ -f xref1.asl ] || ./gen_xref 5000 20000 xref1.asl
[ -f xref10.asl ] || ./gen_xref 50000 200000 xref10.asl

# Median wall time in ms of five runs.
Median() {
    for I in 1 2 3 4 5; do
        Start=$(date +%s%N)
        "$@" > /dev/null 2>&1
        End=$(date +%s%N)
        echo $(((End - Start) / 1000))
    done | sort -n | sed -n 3p
}
Small=$(Median "$Velt" -vs -p out xref1.asl)
Large=$(Median "$Velt" -vs -p out xref10.asl)
awk -v s="$Small" -v l="$Large" 'BEGIN {
    printf "compile  5,000 names,  20,000 references %10.1f ms\n", s / 1000
    printf "compile 50,000 names, 200,000 references %10.1f ms\n", l / 1000
    printf "ratio (linear: 10)                        %10.1f\n", l / s }'
