#!/bin/sh
# Fails unless the PE file exports each NAME exactly as given (undecorated).
#   check-exports.sh OBJDUMP FILE NAME...
set -eu
objdump=$1
file=$2
shift 2
table=$("$objdump" -p "$file" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p')
[ -n "$table" ] || { echo "$file: no export table" >&2; exit 1; }
echo "$table"
bad=0
for name in "$@"; do
    if printf '%s\n' "$table" | grep -Eq "^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]+$name\$"; then
        echo "ok   $name"
    else
        echo "FAIL $name not exported"
        bad=1
    fi
done
exit $bad
