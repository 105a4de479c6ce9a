#!/bin/bash
# The main job: builds the plug-in and qvhost (release, nothing else) and
# renders the built-in demo through it with qvhost, at the polar patterns
# worth hearing, into build/demo/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" build
cmake --preset plugin
cmake --build --preset plugin

qvhost="$root/build/plugin/tools/qvhost/qvhost"
plugin="$root/build/plugin/plugins/vst/Quorventa.so"
out="$root/build/demo"
mkdir -p "$out"

echo
"$qvhost" info --plugin "$plugin"
echo
"$qvhost" demo "$out/recording.wav"

# pattern, file name, what it shows
renders=(
  "0     omni            both capsules added: the same level all round"
  "0.25  cardioid        the front capsule alone: full level in front, silence behind"
  "0.5   figure-eight    front minus back: full level in front and behind (inverted), silence at the sides"
  "0.75  back-cardioid   the back capsule alone, inverted: silence in front, full level behind"
  "1     inverted-omni   both capsules inverted: the same level all round, opposite polarity"
)
summary=()
for r in "${renders[@]}"; do
  read -r pattern name what <<<"$r"
  file="$out/demo-$name.wav"
  echo
  echo "== Polar Pattern $pattern ($name)"
  # The plug-in's own diagnostic lines ("Gain=...") are left out here.
  "$qvhost" render --plugin "$plugin" --pattern "$pattern" -o "$file" | grep -v '^Gain='
  summary+=("  $(basename "$file")  pattern $pattern: $what")
done

echo
echo "== A session round trip: cardioid at -12 dB saved, restored into a fresh instance"
"$qvhost" render --plugin "$plugin" --pattern 0.25 --gain -12 -o "$out/demo-cardioid-12dB.wav" \
  --save-state "$out/session.txt" | grep -v '^Gain=' | head -n 2
"$qvhost" state --plugin "$plugin" "$out/session.txt" --via params | grep -v '^Gain='
"$qvhost" state --plugin "$plugin" "$out/session.txt" --via chunk | grep -v '^Gain='
cat <<'TXT'
Output Gain reads -11.999999 dB, not -12: a host keeps each parameter's
normalised value as a 32-bit float, and the nearest one to (-12 + 60) / 60 = 0.8
is 0.800000012, which maps back to -11.999999 dB. The session saved that float,
so both restores give back exactly what was saved.
TXT

cat <<TXT

Demo files in $out:
  recording.wav  the input: a dual-capsule recording of an A major chord circling
                 the microphone once in 8 s (channel 1 front cardioid, channel 2
                 back cardioid); it starts just off the front (22.5 degrees), is
                 behind the microphone at 3.5 s and in front of it at 7.5 s
$(printf '%s\n' "${summary[@]}")
  demo-cardioid-12dB.wav  the cardioid 12 dB down; session.txt is its saved session
Each render above printed the output level and polarity by source angle: the
polar pattern that the plug-in gave the recording.
TXT
