#!/bin/sh
# Gathers the seed corpora of the fuzz targets into <out>/<target>/:
#   aml        definition blocks of the shared table corpus (small ones) and
#              the binary inputs of the golden fixtures
#   amlset     pairs of definition blocks: those a golden fixture reads with
#              -e, and a DSDT with an SSDT of the same machine (small ones)
#   dtdump     every other table of the corpus
#   dtroundtrip the same tables (the target gives others a signature it compiles)
#   asl        ASL of the corpus and of the golden fixtures
#   aslspill   the asl and dtcompile seeds
#   dtcompile  data-table source of the golden fixtures
#   reparse    the aml seeds and the amlset pairs
#   resource   the resource templates found in the aml seeds (buffers that
#              end in an end tag)
#   expr       a handful of #if and data-table expressions
#   dump       the hex-text dumps of the corpus, whole and cut into pieces
# With VELT naming a velt binary, the templates of every table it writes are
# added (data-table source to dtcompile, ASL to asl) and their compiled
# tables (to dtdump, dtroundtrip and aml); their field names become the
# dictionary <out>/dtcompile.dict.
# Usage: [VELT=<velt>] fuzz/seeds.sh <out> [corpus-dir]
set -e
Out=${1:?usage: seeds.sh <out> [corpus-dir]}
Root=$(cd "$(dirname "$0")/.." && pwd)
Corpus=${2:-$Root/../shared/corpus}
# Every target (fuzz/CMakeLists.txt builds the same list).
Targets="aml amlset reparse dtdump dtroundtrip asl aslspill dtcompile expr dump resource"
for T in $Targets; do mkdir -p "$Out/$T"; done

# Seeds are named by content so that a table found twice is kept once.
put() {  # put <target> <file>
    Sum=$(cksum < "$2" | cut -d' ' -f1)
    cp "$2" "$Out/$1/seed-$Sum"
}

if [ -d "$Corpus/tables" ]; then
    find "$Corpus/tables" -type f -name '*.dat' -size -200k | while read -r F; do
        case $(head -c 4 "$F") in
        DSDT | SSDT | PSDT) [ "$(wc -c < "$F")" -le 65536 ] && put aml "$F" ;;
        *) put dtdump "$F"; put dtroundtrip "$F" ;;
        esac
    done
fi
if [ -d "$Corpus/tables" ]; then
    for Machine in "$Corpus"/tables/*/; do
        [ -f "$Machine/DSDT.dat" ] || continue
        for S in "$Machine"/SSDT*.dat; do
            [ -f "$S" ] || continue
            if [ $(($(wc -c < "$Machine/DSDT.dat") + $(wc -c < "$S"))) -le 65536 ]; then
                cat "$Machine/DSDT.dat" "$S" > "$Out/amlset/pair"
                put amlset "$Out/amlset/pair"
                rm "$Out/amlset/pair"
                break
            fi
        done
    done
fi
if [ -d "$Corpus/dumps" ]; then
    for F in "$Corpus"/dumps/*.txt; do
        put dump "$F"
        # The first tables alone, and a table cut in the middle of a line.
        head -n 60 "$F" > "$Out/dump/head-$(basename "$F")"
        head -c 3000 "$F" > "$Out/dump/cut-$(basename "$F")"
    done
fi
if [ -d "$Corpus/asl" ]; then
    find "$Corpus/asl" -type f \( -iname '*.asl' -o -iname '*.dsl' -o -iname '*.asi' \) -size -64k |
        while read -r F; do put asl "$F"; done
fi

# FILE sections of the golden fixtures: text ones as they stand, hex ones
# through xxd (offsets before ": " and "#" comments are dropped).
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
for Test in "$Root"/tests/golden/*/*.test; do
    awk -v Dir="$Work" -v Base="$(basename "$Test" .test)" '
        /^--- / {
            Out = ""
            if ($2 == "FILE") {
                N++
                Kind = ($4 == "hex") ? "hex" : "text"
                Name = $3
                gsub("/", "_", Name)
                Out = Dir "/" Base "-" N "-" Name "." Kind
            }
            next
        }
        Out != "" { print > Out }
    ' "$Test"
done
for F in "$Work"/*.hex; do
    [ -e "$F" ] || continue
    sed -e 's/#.*//' -e 's/^[^:]*: //' "$F" | xxd -r -p > "${F%.hex}.bin"
    case $(head -c 4 "${F%.hex}.bin") in
    DSDT | SSDT | PSDT) put aml "${F%.hex}.bin" ;;
    *) put dtdump "${F%.hex}.bin"; put dtroundtrip "${F%.hex}.bin" ;;
    esac
done
# The definition blocks of a fixture that reads tables with -e, one after
# the other in both orders.
for Test in "$Root"/tests/golden/*/*.test; do
    grep -q '^RUN: velt.* -e ' "$Test" || continue
    Base=$(basename "$Test" .test)
    set -- "$Work/$Base"-*.bin
    [ -e "$1" ] || continue
    cat "$@" > "$Work/pair"
    put amlset "$Work/pair"
    if [ $# -eq 2 ]; then
        cat "$2" "$1" > "$Work/pair"
        put amlset "$Work/pair"
    fi
done
if [ -n "$VELT" ]; then
    Velt=$(cd "$(dirname "$VELT")" && pwd)/$(basename "$VELT")
    # A program that does not start would leave the template seeds out unseen.
    if ! "$Velt" -h > /dev/null 2>&1; then
        echo "seeds.sh: $VELT does not run (velt -h fails)" >&2
        exit 1
    fi
    mkdir "$Work/templates"
    (cd "$Work/templates" && "$Velt" -T ALL > /dev/null 2>&1 || true)
    for F in "$Work"/templates/*.asl; do
        [ -e "$F" ] || continue
        (cd "$Work/templates" && "$Velt" -vs "$(basename "$F")" > /dev/null 2>&1 || true)
        case $(basename "$F") in
        dsdt.asl | ssdt.asl) put asl "$F"; [ -f "${F%.asl}.aml" ] && put aml "${F%.asl}.aml" ;;
        *) put dtcompile "$F"; [ -f "${F%.asl}.aml" ] && put dtdump "${F%.asl}.aml" && put dtroundtrip "${F%.asl}.aml" ;;
        esac
    done
    # The field names of every template, a dictionary for dtcompile.
    sed -n 's/^\[[0-9A-F]*\] *\([^:"\\]*[^ :"\\]\) *:.*/"\1"/p' "$Work"/templates/*.asl | sort -u > "$Out/dtcompile.dict"
fi
for F in "$Work"/*.text; do
    [ -e "$F" ] || continue
    if grep -qi definitionblock "$F"; then
        put asl "$F"
    else
        case $F in
        *.cmd.text) ;;
        *) put dtcompile "$F" ;;
        esac
    fi
done

# Resource templates: every Buffer op (11, package length, byte or word
# size) whose bytes end in an end tag (79 xx), one a line in hex.
for F in "$Out"/aml/*; do
    xxd -p -c1 "$F" | awk '
        BEGIN { for (I = 0; I < 256; I++) Value[sprintf("%02x", I)] = I }
        { B[N++] = Value[$1] }
        END {
            for (I = 0; I + 4 < N; I++) {
                if (B[I] != 17) continue
                J = I + 2 + int(B[I + 1] / 64)
                if (J + 2 >= N) continue
                if (B[J] == 10) { Count = B[J + 1]; Start = J + 2 }
                else if (B[J] == 11) { Count = B[J + 1] + 256 * B[J + 2]; Start = J + 3 }
                else continue
                if (Count < 2 || Start + Count > N || B[Start + Count - 2] != 121) continue
                Line = ""
                for (K = Start; K < Start + Count; K++) Line = Line sprintf("%02x", B[K])
                print Line
            }
        }'
done | sort -u | while read -r Hex; do
    echo "$Hex" | xxd -r -p > "$Work/resource"
    put resource "$Work/resource"
done

# Expressions: the first byte picks the evaluator (even: #if, odd: data table).
i=0
for E in '0' '1 + 2 * 3' '(X + 1) << 2 == Y' 'defined(X) && !defined(Q)' '-1 / 0' \
         '0x7FFFFFFFFFFFFFFF + 1' '~0 >> 63 ? 1 : 2' '5 % 0'; do
    printf '0%s' "$E" > "$Out/expr/seed-if-$i"
    i=$((i + 1))
done
for E in '0' '1+2*3' '($Start + 10) & 0xFF' '$End - $Start' '(1 << 3) | 4' '10 / 0' \
         '$Missing' 'FFFFFFFFFFFFFFFF + 1' '!0 || ~1'; do
    printf '1%s' "$E" > "$Out/expr/seed-dt-$i"
    i=$((i + 1))
done
# The reparse target reads both forms: one table, or a pair whose first
# table is given with -e.
cp "$Out/aml/"* "$Out/amlset/"* "$Out/reparse/" 2>/dev/null || true
cp "$Out/asl/"* "$Out/dtcompile/"* "$Out/aslspill/" 2>/dev/null || true
for T in $Targets; do
    echo "$T: $(ls "$Out/$T" | wc -l) seeds"
done
