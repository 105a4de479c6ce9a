#!/bin/bash
# Scans the VST 2.4 module with two real Linux hosts' plug-in scanners and
# checks what each reports.
#   Ardour (ardour-vst-scanner): name, vendor, unique ID, inputs, outputs.
#   Qtractor (qtractor_plugin_scan): name, unique ID, audio inputs and
#   outputs, parameters.
# Neither scanner reports every item: Ardour's cache has no parameter count,
# Qtractor's answer no vendor.
# Exit 0 pass, 1 fail, 77 skipped (no scanner installed).
set -uo pipefail

module=${1:?usage: real_hosts.sh path/to/Quorventa.so}
module=$(readlink -f "$module")
[ -f "$module" ] || { echo "no module at $module"; exit 1; }

# 'QRVT' with Q in the most significant byte.
unique_id=1364350548
unique_hex=0x51525654

ardour_scanner=$(ls /usr/lib/ardour*/ardour-vst-scanner 2>/dev/null | sort -V | tail -n 1)
qtractor_scanner=$(ls /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan 2>/dev/null | head -n 1)
if [ -z "$ardour_scanner" ] && [ -z "$qtractor_scanner" ]; then
  echo "SKIP: neither ardour-vst-scanner nor qtractor_plugin_scan is installed (apt-get install ardour qtractor)"
  exit 77
fi

work=$(mktemp -d /tmp/qv-real-hosts.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # description, expected, actual
  if [ "$2" == "$3" ]; then
    echo "  ok    $1: $3"
  else
    echo "  FAIL  $1: expected '$2', host reported '$3'"
    failures=$((failures + 1))
  fi
}

if [ -n "$ardour_scanner" ]; then
  echo "Ardour: $ardour_scanner"
  # Its cache goes under $HOME/.cache; its libraries live beside it. It exits
  # 0 also when it rejects a plug-in, so only the cache counts.
  HOME="$work/ardour-home" XDG_CACHE_HOME="$work/ardour-home/.cache" \
    LD_LIBRARY_PATH="$(dirname "$ardour_scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    timeout 60 "$ardour_scanner" -f "$module" >"$work/ardour.log" 2>&1
  rc=$?
  sed 's/^/        /' "$work/ardour.log"
  [ $rc -eq 0 ] || { echo "  FAIL  scanner exit status $rc"; failures=$((failures + 1)); }
  cache=$(find "$work/ardour-home" -name '*.v2i' | head -n 1)
  if [ -z "$cache" ]; then
    echo "  FAIL  no cache file written"
    failures=$((failures + 1))
  else
    info=$(grep -o '<VST2Info [^>]*>' "$cache" | head -n 1)
    attr() { sed -n "s/.* $1=\"\\([^\"]*\\)\".*/\\1/p" <<<"$info"; }
    check "plug-ins found" 1 "$(grep -c '<VST2Info ' "$cache")"
    check "name" Quorventa "$(attr name)"
    check "vendor" Ombrel "$(attr creator)"
    check "unique ID ('QRVT')" "$unique_id" "$(attr id)"
    # Its log shows the ID's four bytes in memory order (little-endian).
    check "unique ID in the log" "'TVRQ' Quorventa" "$(sed -n "s/.*Found Plugin: \(.*\)/\1/p" "$work/ardour.log" | head -n 1)"
    check "category" Effect "$(attr category)"
    check "inputs" 2 "$(attr n_inputs)"
    check "outputs" 2 "$(attr n_outputs)"
    check "instrument" 0 "$(attr is_instrument)"
    check "replacing process" 1 "$(attr can_process_replace)"
  fi
fi

if [ -n "$qtractor_scanner" ]; then
  echo "Qtractor: $qtractor_scanner"
  # One request per line on stdin; one answer per plug-in:
  # VST|name|audio in:out|midi in:out|controls in:out|flags|path|index|id
  echo "VST:$module" | HOME="$work/qtractor-home" timeout 60 "$qtractor_scanner" >"$work/qtractor.out" 2>"$work/qtractor.err"
  rc=$?
  sed 's/^/        /' "$work/qtractor.out" "$work/qtractor.err"
  [ $rc -eq 0 ] || { echo "  FAIL  scanner exit status $rc"; failures=$((failures + 1)); }
  line=$(grep '^VST|' "$work/qtractor.out" | head -n 1)
  IFS='|' read -r kind name audio midi controls flags path index id <<<"$line"
  check "plug-ins found" 1 "$(grep -c '^VST|' "$work/qtractor.out")"
  check "type" VST "${kind:-}"
  check "name" Quorventa "${name:-}"
  check "unique ID ('QRVT')" "$unique_hex" "${id:-}"
  check "audio inputs:outputs" 2:2 "${audio:-}"
  check "MIDI inputs:outputs" 0:0 "${midi:-}"
  check "parameters (in:out)" 2:0 "${controls:-}"
  check "path" "$module" "${path:-}"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
