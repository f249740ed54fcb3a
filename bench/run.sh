#!/bin/sh
# Times whole velt commands on generated and real inputs and prints, for each,
# the median wall time, the throughput, the peak resident memory, and beside
# them the yardstick: `cat` copying the same bytes (the source for a compile,
# the .dsl written for a disassembly), run in turn with velt, and the median
# of the ratios velt/cat taken run by run. Last come the ratios of time between
# the small and the large input of a pair.
#
# The real-derived inputs are made here from the corpus: the largest DSDTs are
# disassembled, and those that compile back are copied, each copy in a Device
# of its own with its root paths moved under it (gen_real), into ASL sources of
# about 1, 5 and 20 MB, compiled in turn to give the AML for -d. Like every
# input here they are made once in BENCH_DIR, by the first build timed there:
# two builds compared in one BENCH_DIR time the same bytes. The per-process
# case disassembles every corpus DSDT and SSDT, one process each, against one
# `cat` of each .dsl.
#
#   sh bench/run.sh [BUILD_DIR]     (default: build)
# Environment: BENCH_DIR scratch folder (default /tmp/velt-bench),
#              BENCH_RUNS runs per command (default 5), CXX compiler for the generators.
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

# Real-derived inputs, made once.
${CXX:-c++} -O2 -std=c++20 -o gen_real "$Root/bench/gen_real.cpp"
mkdir -p derived
if [ -d "$Tables" ] && [ ! -f derived/real20.aml ]; then
    Dsl=""
    for F in $(find "$Tables" -name 'DSDT*.dat' | xargs ls -S | head -12); do
        Name=derived/$(basename "$(dirname "$F")")
        "$Velt" -vs -p "$Name" -d "$F" > /dev/null 2>&1 || continue
        "$Velt" -vs -p "$Name.check" "$Name.dsl" > /dev/null 2>&1 && Dsl="$Dsl $Name.dsl"
    done
    for Mb in 1 5 20; do
        ./gen_real $((Mb * 1048576)) derived/real$Mb.asl $Dsl
        "$Velt" -vs -p derived/real$Mb derived/real$Mb.asl > /dev/null 2>&1 || true
    done
fi

Now() { date +%s%N; }

# Median of a column of numbers (one a line) on standard input.
MedianOf() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Runs the command and then `cat $1`, in turn, $Runs times. Sets Median to the
# median wall time (ns) of the command, Peak to its largest peak (KB),
# CatMedian to the median of cat, and Ratio to the median of the ratios of
# each run to the cat run beside it.
Measure() {
    Yard=$1
    shift
    : > times.out
    I=0
    while [ $I -lt "$Runs" ]; do
        Start=$(Now)
        /usr/bin/time -f %M -o time.out "$@" > /dev/null 2>&1 || true
        Middle=$(Now)
        cat "$Yard" > cat.out
        End=$(Now)
        echo "$((Middle - Start)) $((End - Middle)) $(tail -1 time.out)" >> times.out
        I=$((I + 1))
    done
    Median=$(awk '{ print $1 }' times.out | MedianOf)
    CatMedian=$(awk '{ print $2 }' times.out | MedianOf)
    Ratio=$(awk '{ print $1 / $2 }' times.out | MedianOf)
    Peak=$(awk '{ print $3 }' times.out | sort -n | tail -1)
}

printf '%-36s %12s %10s %10s %10s %8s %9s %7s\n' "benchmark" "input bytes" "median ms" "MB/s" "peak KB" \
    "peak/in" "cat ms" "x cat"
Row() { # name input-file yardstick-file command...
    Name=$1
    Input=$2
    Yardstick=$3
    shift 3
    Measure "$Yardstick" "$@"
    Bytes=$(wc -c < "$Input")
    awk -v n="$Name" -v b="$Bytes" -v t="$Median" -v p="$Peak" -v c="$CatMedian" -v r="$Ratio" 'BEGIN {
        if (b) printf "%-36s %12d %10.1f %10.2f %10d %8.1f %9.2f %7.1f\n", n, b, t / 1e6, (b / 1e6) / (t / 1e9), p,
            p * 1024 / b, c / 1e6, r
        else printf "%-36s %12d %10.1f %10s %10d %8s %9.2f %7.1f\n", n, b, t / 1e6, "", p, "", c / 1e6, r }'
    eval "T_$(echo "$Name" | tr -c 'A-Za-z0-9\n' '_')=$Median"
}
Ratio() { # label small large
    eval "A=\$T_$2; B=\$T_$3"
    awk -v l="$1" -v a="$A" -v b="$B" 'BEGIN { printf "  ratio %-38s %6.1f\n", l, b / a }'
}
# The .dsl the disassembly of $1 writes, made once to serve as its yardstick.
DslOf() {
    Out=dsl/$(echo "$1" | tr '/.' '__')
    mkdir -p dsl
    [ -f "$Out.dsl" ] || "$Velt" -vs -p "$Out" -d "$1" > /dev/null 2>&1 || true
    echo "$Out.dsl"
}

# A compile row and a disassembly row of one input, with the yardstick each is
# measured against.
CompileRow() { # name input
    Row "$1" "$2" "$2" "$Velt" -vs -p out "$2"
}
DisasmRow() { # name input
    Row "$1" "$2" "$(DslOf "$2")" "$Velt" -vs -p out -d "$2"
}

Row "startup velt -h" /dev/null /dev/null "$Velt" -h
CompileRow "compile asl 1MB" asl1.asl
CompileRow "compile asl 5MB" asl5.asl
CompileRow "compile asl 20MB" asl20.asl
DisasmRow "disasm aml (of asl 1MB)" asl1.aml
DisasmRow "disasm aml (of asl 20MB)" asl20.aml
DisasmRow "disasm aml 5MB" aml5.aml
for F in $Real; do
    DisasmRow "disasm $(basename "$F" .dat)" "$F"
done
if [ -f derived/real20.aml ]; then
    for Mb in 1 5 20; do
        CompileRow "compile real ${Mb}MB" derived/real$Mb.asl
    done
    for Mb in 1 5 20; do
        DisasmRow "disasm real ${Mb}MB" derived/real$Mb.aml
    done
fi
CompileRow "compile srat 3000" srat1.asl
CompileRow "compile srat 60000" srat20.asl
CompileRow "compile madt 60000" madt20.asl
DisasmRow "disasm srat 3000" srat1.aml
DisasmRow "disasm srat 60000" srat20.aml
DisasmRow "disasm madt 60000" madt20.aml

# Every corpus DSDT and SSDT, one process each, against one cat a table.
if [ -d "$Tables" ]; then
    find "$Tables" -name 'DSDT*.dat' -o -name 'SSDT*.dat' | sort > each-tables
    : > each-dsl
    while read -r F; do DslOf "$F" >> each-dsl; done < each-tables
    mkdir -p each
    printf 'while read -r F; do "%s" -vs -p each/out -d "$F" > /dev/null 2>&1; done < each-tables\n' "$Velt" \
        > each-velt.sh
    printf 'while read -r F; do cat "$F" > each/copy; done < each-dsl\n' > each-cat.sh
    : > times.out
    I=0
    while [ $I -lt "$Runs" ]; do
        Start=$(Now)
        sh each-velt.sh || true
        Middle=$(Now)
        sh each-cat.sh
        End=$(Now)
        echo "$((Middle - Start)) $((End - Middle))" >> times.out
        I=$((I + 1))
    done
    awk -v n="$(wc -l < each-tables)" -v t="$(awk '{ print $1 }' times.out | MedianOf)" \
        -v c="$(awk '{ print $2 }' times.out | MedianOf)" -v r="$(awk '{ print $1 / $2 }' times.out | MedianOf)" \
        'BEGIN { printf "%-36s %12d %10.1f %10s %10s %8s %9.2f %7.1f\n", "disasm each DSDT/SSDT", n, t / 1e6,
            "", "", "", c / 1e6, r }'
fi

echo
echo "time ratios for 20 times the input (linear: 20):"
Ratio "compile asl 20MB / 1MB" compile_asl_1MB compile_asl_20MB
Ratio "disasm aml of asl 20MB / 1MB" disasm_aml__of_asl_1MB_ disasm_aml__of_asl_20MB_
if [ -f derived/real20.aml ]; then
    Ratio "compile real 20MB / 1MB" compile_real_1MB compile_real_20MB
    Ratio "disasm real 20MB / 1MB" disasm_real_1MB disasm_real_20MB
fi
Ratio "compile srat 60000 / 3000" compile_srat_3000 compile_srat_60000
Ratio "disasm srat 60000 / 3000" disasm_srat_3000 disasm_srat_60000

echo
echo "name resolution:"
sh "$Root/bench/xref.sh" "$Build"
