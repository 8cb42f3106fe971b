#!/usr/bin/env bash
# Exports the microphone pictures of the microphone selection page from their drawings
# (tools/generators/mic_pictures/Mic<N>.svg, 190 x 190) at three times their size, as the image
# loader reads them:
#
#     tools/generators/mic_pictures.sh        # writes Resources/Images/Mics/Mic<N>@3x.png
#
# The committed PNGs are what the build packs; this script is not part of the build. It needs
# rsvg-convert (Debian's librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../Resources/Images/Mics"
mkdir -p "$out"
for drawing in "$here"/mic_pictures/Mic*.svg; do
    name=$(basename "$drawing" .svg)
    rsvg-convert --width 570 --height 570 --format png --output "$out/$name@3x.png" "$drawing"
done
