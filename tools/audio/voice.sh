#!/bin/sh
# Speaks one line of the voice list as the heroine: espeak-ng's Japanese voice
# (the romaji with a female English voice where espeak-ng has no Japanese),
# raised in pitch, the silence at both ends cut, the peak normalised, then
# lowered by the mix's headroom in dB (the same cut as the music and effects).
#   voice.sh LIST NAME OUTPUT.ogg HEADROOM_DB
# A list line is NAME<tab>KANA<tab>ROMAJI.
set -eu
list=$1 name=$2 output=$3 headroom=$4
line=$(grep "^$name	" "$list" || true)
[ -n "$line" ] || { echo "voice.sh: $list has no line $name" >&2; exit 1; }
kana=$(printf '%s' "$line" | cut -f2)
romaji=$(printf '%s' "$line" | cut -f3)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if espeak-ng --voices=ja | grep -q " ja "; then
  espeak-ng -v ja+f4 -p 75 -s 165 -w "$work/spoken.wav" "$kana"
else
  espeak-ng -v en+f4 -p 75 -s 150 -w "$work/spoken.wav" "$romaji"
fi
# Trim first, so that the pitch shift works on speech only; short fades (the
# end's while the sound runs backwards) keep the cut ends silent.
sox "$work/spoken.wav" -c 1 "$output" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% fade t 0.03 reverse \
  fade t 0.005 gain -6 highpass 120 pitch 300 norm -1 gain -"$headroom" rate 44100
echo "$output: $(soxi -D "$output") s"
