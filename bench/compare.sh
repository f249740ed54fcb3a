#!/bin/sh
# Runs two velt binaries over the whole corpus and reports every difference in
# what they write: the -d output of every table and the outputs of every ASL
# file (AML, listing, namespace, combined source, hex, C source, preprocessed
# text), standard output, standard error, both streams merged into one file
# (their order), and the exit status. For checking that a change leaves every
# output byte-identical:
#
#   sh bench/compare.sh OLD_VELT NEW_VELT [SCRATCH_DIR]
# Environment: CORPUS (default ../shared/corpus), JOBS parallel runs (default 8).
# Exit status 0 when both wrote the same bytes everywhere, 1 otherwise.
set -eu
Root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 OLD_VELT NEW_VELT [SCRATCH_DIR]" >&2; exit 2; }
Old=$(realpath "$1")
New=$(realpath "$2")
Dir=${3:-/tmp/velt-compare}
Corpus=$(realpath "${CORPUS:-$Root/../shared/corpus}")
Jobs=${JOBS:-8}
rm -rf "$Dir"
mkdir -p "$Dir/old" "$Dir/new"

# One case: KIND (d or asl), the input's absolute path and its number. Each
# binary runs in a folder of its own under the same relative names, so that
# the names the outputs carry are the same for both.
cat > "$Dir/case.sh" <<'EOF'
#!/bin/sh
Kind=$1 Input=$2 Number=$3 Dir=$4 Old=$5 New=$6
for Side in old new; do
    eval "Velt=\$$(echo $Side | sed 's/old/Old/;s/new/New/')"
    Case=$Dir/$Side/$Number
    mkdir -p "$Case/a" "$Case/b"
    if [ "$Kind" = d ]; then
        (cd "$Case/a" && "$Velt" -p out -d "$Input" > stdout 2> stderr; echo $? > status)
        (cd "$Case/b" && "$Velt" -p out -d "$Input" > merged 2>&1; echo $? > status)
    else
        (cd "$Case/a" && "$Velt" -p out -l -ln -ls -tc -sc -li "$Input" > stdout 2> stderr; echo $? > status)
        (cd "$Case/b" && "$Velt" -p out -vi -vo -w3 "$Input" > merged 2>&1; echo $? > status)
    fi
done
EOF
N=0
{
    find "$Corpus/tables" -type f -name '*.dat' | sort | while read -r F; do N=$((N + 1)); echo "d $F $N"; done
    find "$Corpus/asl" -type f \( -name '*.asl' -o -name '*.dsl' \) | sort | while read -r F; do N=$((N + 1)); echo "asl $F a$N"; done
} > "$Dir/cases"
xargs -P "$Jobs" -L 1 sh -c 'sh "$0" "$1" "$2" "$3" "'"$Dir"'" "'"$Old"'" "'"$New"'"' "$Dir/case.sh" < "$Dir/cases"
Count=$(wc -l < "$Dir/cases")
# Output headers carry the time of the run.
Stamp='[A-Z][a-z][a-z] [A-Z][a-z][a-z] [ 0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9][0-9][0-9][0-9]'
if diff -r -I "$Stamp" "$Dir/old" "$Dir/new" > "$Dir/diff.txt"; then
    echo "compare: $Count inputs, every output identical"
    exit 0
fi
echo "compare: $Count inputs, outputs differ (see $Dir/diff.txt):"
grep -E '^(diff|Only|Binary)' "$Dir/diff.txt" | head -20
exit 1
