#!/bin/sh
# Compiles the bundled samples (a DSDT, an SSDT and a MADT data table),
# disassembles each result and compiles the disassembly again, in a scratch
# folder, and checks that the recompiled tables are identical.
set -e
VELT=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$HERE/dsdt.asl" "$HERE/ssdt.asl" "$HERE/madt.asl" "$WORK/"
cd "$WORK"
status=0
for name in dsdt ssdt madt; do
    echo "== velt $name.asl"
    "$VELT" -vs $name.asl
    echo "== velt -d $name.aml"
    "$VELT" -vs -d $name.aml >/dev/null
    sed -n '1,200p' $name.dsl | head -40
    echo "   ..."
    echo "== velt -p again-$name $name.dsl"
    "$VELT" -vs -p again-$name $name.dsl
    if cmp -s $name.aml again-$name.aml; then
        echo "Recompiled $name is identical."
    else
        echo "Recompiled $name differs!"
        status=1
    fi
    echo
done
exit $status
