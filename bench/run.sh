#!/bin/sh
# Times whole velt commands on generated and real inputs and prints, for each,
# the median wall time, the throughput, the peak resident memory and the ratio
# of time between the small and the large input of a pair.
#
#   sh bench/run.sh [BUILD_DIR]     (default: build)
# Environment: BENCH_DIR scratch folder (default /tmp/velt-bench),
#              BENCH_RUNS runs per command (default 5), CXX compiler for the generator.
set -eu
Root=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-build}
case $Build in /*) ;; *) Build=$Root/$Build ;; esac
Velt=$Build/velt
Dir=${BENCH_DIR:-/tmp/velt-bench}
Runs=${BENCH_RUNS:-5}
Tables=$Root/../shared/corpus/tables
[ -x "$Velt" ] || { echo "no velt binary at $Velt" >&2; exit 1; }
mkdir -p "$Dir"
cd "$Dir"

${CXX:-c++} -O2 -std=c++20 -o gen_asl "$Root/bench/gen_asl.cpp"
[ -f asl1.asl ] || ./gen_asl asl 1000000 asl1.asl
[ -f asl5.asl ] || ./gen_asl asl 5000000 asl5.asl
[ -f asl20.asl ] || ./gen_asl asl 20000000 asl20.asl
[ -f aml5.asl ] || ./gen_asl asl 34000000 aml5.asl
[ -f srat1.asl ] || ./gen_asl srat 3000 srat1.asl
[ -f srat20.asl ] || ./gen_asl srat 60000 srat20.asl
[ -f madt20.asl ] || ./gen_asl madt 60000 madt20.asl
# AML inputs for the disassembler come from the compiler itself.
for Name in asl1 asl20 aml5 srat1 srat20 madt20; do
    [ -f $Name.aml ] || "$Velt" -vs -p $Name $Name.asl > /dev/null
done
mkdir -p real
Real=""
if [ -d "$Tables" ]; then
    # The three largest definition blocks of the corpus.
    for F in $(find "$Tables" -name 'DSDT*.dat' -o -name 'SSDT*.dat' | xargs ls -S 2>/dev/null | head -3); do
        Copy=real/$(basename "$(dirname "$F")")-$(basename "$F")
        cp "$F" "$Copy"
        Real="$Real $Copy"
    done
fi

Now() { date +%s%N; }

# Median of the wall times (ns) of $Runs runs and the largest peak (KB).
Measure() {
    Times=""
    Peak=0
    I=0
    while [ $I -lt "$Runs" ]; do
        Start=$(Now)
        /usr/bin/time -f %M -o time.out "$@" > /dev/null 2>&1 || true
        End=$(Now)
        Times="$Times $((End - Start))"
        Kb=$(tail -1 time.out)
        [ "$Kb" -gt "$Peak" ] && Peak=$Kb
        I=$((I + 1))
    done
    Median=$(echo $Times | tr ' ' '\n' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
}

printf '%-28s %12s %10s %10s %10s %8s\n' "benchmark" "input bytes" "median ms" "MB/s" "peak KB" "peak/in"
Row() { # name input-file command...
    Name=$1
    Input=$2
    shift 2
    Measure "$@"
    Bytes=$(wc -c < "$Input")
    awk -v n="$Name" -v b="$Bytes" -v t="$Median" -v p="$Peak" 'BEGIN {
        printf "%-28s %12d %10.1f %10.2f %10d %8.1f\n", n, b, t / 1e6, (b / 1e6) / (t / 1e9), p, p * 1024 / b }'
    eval "T_$(echo "$Name" | tr -c 'A-Za-z0-9\n' '_')=$Median"
}
Ratio() { # label small large
    eval "A=\$T_$2; B=\$T_$3"
    awk -v l="$1" -v a="$A" -v b="$B" 'BEGIN { printf "  ratio %-38s %6.1f\n", l, b / a }'
}

Row "startup velt -h" /dev/null "$Velt" -h
Row "compile asl 1MB" asl1.asl "$Velt" -vs -p out asl1.asl
Row "compile asl 5MB" asl5.asl "$Velt" -vs -p out asl5.asl
Row "compile asl 20MB" asl20.asl "$Velt" -vs -p out asl20.asl
Row "disasm aml (of asl 1MB)" asl1.aml "$Velt" -vs -p out -d asl1.aml
Row "disasm aml (of asl 20MB)" asl20.aml "$Velt" -vs -p out -d asl20.aml
Row "disasm aml 5MB" aml5.aml "$Velt" -vs -p out -d aml5.aml
for F in $Real; do
    Row "disasm $(basename "$F" .dat)" "$F" "$Velt" -vs -p out -d "$F"
done
Row "compile srat 3000" srat1.asl "$Velt" -vs -p out srat1.asl
Row "compile srat 60000" srat20.asl "$Velt" -vs -p out srat20.asl
Row "compile madt 60000" madt20.asl "$Velt" -vs -p out madt20.asl
Row "disasm srat 3000" srat1.aml "$Velt" -vs -p out -d srat1.aml
Row "disasm srat 60000" srat20.aml "$Velt" -vs -p out -d srat20.aml
Row "disasm madt 60000" madt20.aml "$Velt" -vs -p out -d madt20.aml
echo
echo "time ratios for 20 times the input (linear: 20):"
Ratio "compile asl 20MB / 1MB" compile_asl_1MB compile_asl_20MB
Ratio "disasm aml of asl 20MB / 1MB" disasm_aml__of_asl_1MB_ disasm_aml__of_asl_20MB_
Ratio "compile srat 60000 / 3000" compile_srat_3000 compile_srat_60000
Ratio "disasm srat 60000 / 3000" disasm_srat_3000 disasm_srat_60000

echo
echo "name resolution:"
sh "$Root/bench/xref.sh" "$Build"
