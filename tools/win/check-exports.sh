#!/bin/sh
# Fails unless the PE file exports each NAME exactly as given (undecorated).
#   check-exports.sh [--only] OBJDUMP FILE NAME...
# With --only, it also fails when the file exports anything else.
set -eu
only=0
if [ "${1:-}" = --only ]; then only=1; shift; fi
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
if [ $only = 1 ]; then
    for exported in $(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p'); do
        case " $* " in
        *" $exported "*) ;;
        *) echo "FAIL $exported exported as well"; bad=1 ;;
        esac
    done
fi
exit $bad
