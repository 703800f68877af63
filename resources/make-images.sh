#!/usr/bin/env bash
# Draws the program's named images (icons, cursors and the product logo at three scales) with
# ImageMagick into resources/images. The pictures are made here; run again after changing them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/images"

# A traverse: five stations joined by legs, on a size x size canvas.
traverse() { # size out
  local s=$1 out=$2
  convert -size "${s}x${s}" xc:none -stroke '#c02828' -strokewidth 3 -fill '#ffdcdc80' \
    -draw "scale $(echo "$s / 64" | bc -l),$(echo "$s / 64" | bc -l) polygon 10,50 18,14 42,8 56,32 36,56" \
    -stroke '#1e1e1e' -strokewidth 1 -fill '#1e5ac8' \
    -draw "scale $(echo "$s / 64" | bc -l),$(echo "$s / 64" | bc -l) circle 10,50 14,50 circle 18,14 22,14 circle 42,8 46,8 circle 56,32 60,32 circle 36,56 40,56" \
    "$out"
}

# A magnifier with a sign inside: plus, minus, or nothing.
magnifier() { # sign out
  local sign=$1 out=$2 inner=""
  case $sign in
    plus) inner="line 9,13 17,13 line 13,9 13,17" ;;
    minus) inner="line 9,13 17,13" ;;
    prev) inner="polyline 16,9 10,13 16,17" ;;
    window) inner="rectangle 9,10 17,16" ;;
    extent) inner="line 8,8 18,18 line 18,8 8,18" ;;
  esac
  convert -size 24x24 xc:none -stroke '#303848' -strokewidth 2 -fill '#dcebffd0' -draw "circle 13,13 13,5" \
    -strokewidth 3 -draw "line 19,19 23,23" -stroke '#1e5ac8' -strokewidth 2 -fill none -draw "$inner" "$out"
}

hand() { # out
  local out=$1
  convert -size 24x24 xc:none -stroke '#303848' -strokewidth 1.5 -fill '#f5d2aa' \
    -draw "roundrectangle 6,9 18,22 3,3" -draw "roundrectangle 6,3 9,14 1.5,1.5" -draw "roundrectangle 9,2 12,13 1.5,1.5" \
    -draw "roundrectangle 12,3 15,13 1.5,1.5" -draw "roundrectangle 15,5 18,14 1.5,1.5" "$out"
}

magnifier plus zoominicon.png
magnifier minus zoomouticon.png
magnifier prev zoompreicon.png
magnifier window zoomwindowicon.png
magnifier extent zoomexticon.png
hand panicon.png

# Cursors: 32 x 32 with the pictures in the top-left corner.
for pair in "zoomincur:zoominicon.png" "zoomoutcur:zoomouticon.png" "pancur:panicon.png"; do
  name=${pair%%:*} src=${pair##*:}
  convert -size 32x32 xc:none "$src" -geometry +0+0 -composite "CUR:$name.cur"
done

# Program icons.
for s in 16 32 48 64; do traverse "$s" "t$s.png"; done
convert t16.png t32.png t48.png t64.png travicon.ico
convert t64.png quandrelite-64X64.ico
rm -f t16.png t32.png t48.png t64.png

# The product logo: 260 pixels wide at 1x, then 1.5x and 3x.
logo() { # scale out
  local k=$1 out=$2
  local w h s fs
  w=$(printf '%.0f' "$(echo "260 * $k" | bc -l)")
  h=$(printf '%.0f' "$(echo "64 * $k" | bc -l)")
  s=$(printf '%.0f' "$(echo "56 * $k" | bc -l)")
  fs=$(printf '%.0f' "$(echo "26 * $k" | bc -l)")
  traverse "$s" logo-mark.png
  convert -size "${w}x${h}" xc:none logo-mark.png -geometry "+$(printf '%.0f' "$(echo "4 * $k" | bc -l)")+$(printf '%.0f' "$(echo "4 * $k" | bc -l)")" -composite \
    -font DejaVu-Sans-Bold -pointsize "$fs" -fill '#1e3c78' -gravity West \
    -annotate "+$(printf '%.0f' "$(echo "70 * $k" | bc -l)")+0" 'Quandrelite' "$out"
  rm -f logo-mark.png
}
logo 1.0 QuandreliteByOrbu1.0xV260.png
logo 1.5 QuandreliteByOrbu1.5xV260.png
logo 3.0 QuandreliteByOrbu3.0xV260.png
