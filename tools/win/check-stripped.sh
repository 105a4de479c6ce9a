#!/bin/sh
# Fails when the PE file carries debug information (.debug_* sections),
# which a shipped plug-in does not.
#   check-stripped.sh OBJDUMP FILE
set -eu
objdump=$1
file=$2
[ -f "$file" ] || { echo "no such file: $file" >&2; exit 1; }
headers=$("$objdump" -h "$file")
debug=$(printf '%s\n' "$headers" | awk '$2 ~ /^\.debug/ { print $2 }')
if [ -n "$debug" ]; then
    echo "FAIL $file carries debug sections:" $debug
    exit 1
fi
echo "ok   no debug sections in $file"
