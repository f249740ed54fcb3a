#!/bin/sh
# Compiles the bundled sample DSDT, disassembles the result and compiles the
# disassembly again, in a scratch folder.
set -e
VELT=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$HERE/dsdt.asl" "$WORK/"
cd "$WORK"
echo "== velt dsdt.asl"
"$VELT" dsdt.asl || { echo "(compile failed with status $?)"; exit 0; }
echo "== velt -d dsdt.aml"
"$VELT" -d dsdt.aml || { echo "(disassembly failed with status $?)"; exit 0; }
cat dsdt.dsl
echo "== velt -p again dsdt.dsl"
"$VELT" -p again dsdt.dsl || { echo "(recompile failed with status $?)"; exit 0; }
cmp dsdt.aml again.aml && echo "Recompiled AML is identical."
