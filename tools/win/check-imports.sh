#!/bin/sh
# Fails unless every DLL that the PE file imports is a Windows system DLL.
#   check-imports.sh OBJDUMP FILE
# A runtime DLL (libstdc++, libgcc_s, libwinpthread, libpng, zlib) among
# the imports makes the plug-in fail to load on a machine without it.
set -eu
objdump=$1
file=$2
[ -f "$file" ] || { echo "no such file: $file" >&2; exit 1; }
imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "$file: no import table found" >&2; exit 1; }
bad=0
for dll in $imports; do
    case $dll in
    kernel32.dll | user32.dll | gdi32.dll | comdlg32.dll | comctl32.dll | shell32.dll | \
        wininet.dll | advapi32.dll | msvcrt.dll | ole32.dll | msimg32.dll)
        echo "ok   $dll" ;;
    *)
        echo "FAIL $dll is not a system DLL"
        bad=1 ;;
    esac
done
exit $bad
