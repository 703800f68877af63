#!/bin/sh
# Runs a test program on a virtual X screen (Xvfb) of 1280 x 800 pixels, bare or with the openbox
# window manager, at the given dots per inch (the program then sees that resolution, as on a
# desktop whose font resolution is set to it).
#
#   on_xvfb.sh none|openbox DPI PROGRAM [ARGUMENTS...]
#
# Where Xvfb or the window manager is missing the program runs offscreen with QUANDRELITE_NO_X11
# naming what is missing, and its cases skip and say so.
wm=$1
dpi=$2
shift 2

missing=""
for tool in xvfb-run Xvfb xauth; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ "$wm" = openbox ] && ! command -v openbox >/dev/null 2>&1; then
  missing="$missing openbox"
fi
if [ -n "$missing" ]; then
  QUANDRELITE_NO_X11="not installed:$missing" QT_QPA_PLATFORM=offscreen exec "$@"
fi

export QT_QPA_PLATFORM=xcb
unset QT_SCREEN_SCALE_FACTORS QT_SCALE_FACTOR
if [ "$dpi" != 96 ]; then
  export QT_FONT_DPI="$dpi"
fi
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh -c '
  wm=$1
  shift
  wmpid=""
  if [ "$wm" = openbox ]; then
    openbox >/dev/null 2>&1 &
    wmpid=$!
    # Until the window manager has taken the screen (at most five seconds).
    i=0
    while [ $i -lt 50 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
      sleep 0.1
      i=$((i + 1))
    done
  fi
  "$@"
  rc=$?
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  exit $rc
' sh "$wm" "$@"
