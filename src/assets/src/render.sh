#!/usr/bin/env bash
# Renders the committed PNG assets from their SVG sources (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 512 -h 512 mascotte.svg -o ../mascotte.png
rsvg-convert -w 200 -h 80 tous_actif.svg -o ../tous_actif.png
rsvg-convert -w 200 -h 80 tous_inactif.svg -o ../tous_inactif.png
rsvg-convert -w 256 -h 256 mascotte.svg -o ../orvet.png
