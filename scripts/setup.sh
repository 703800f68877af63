#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12 (quick when all is there),
# then configures and builds into build/. Used by run.sh and test.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  # build
  g++ cmake ninja-build pkg-config locales
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libxlsxwriter-dev libzip-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the formatting check of the test command
  clang-format
  # the spreadsheet program "Send to Excel" opens the result in, through the desktop's handler
  libreoffice-calc xdg-utils
  # readers no one here wrote, used by the tests to check the written files (LibreOffice too)
  python3-openpyxl python3-xlrd python3-mwparserfromhell gnumeric
  python3-ezdxf librecad poppler-utils
  # the drawing writer's benchmark peer
  libdxflib-dev
  # headless screens, fonts for Thai texts
  xvfb xauth fonts-tlwg-garuda-ttf fonts-dejavu-core
  # the window titles and places as a window manager shows them (xprop; openbox as the manager)
  x11-utils openbox
  # metric-compatible stand-ins for the printed report's Times New Roman and Arial
  fonts-liberation2
  # a private session bus for the desktop-theme test
  dbus
  # the fuzzer (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # the Windows cross compiler: a syntax-only check of the Windows-only sources
  g++-mingw-w64-x86-64-posix
)

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  [[ "$p" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests can check that numbers keep their "." anyway.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not create the de_DE.UTF-8 locale"
fi

build="${QUANDRELITE_BUILD_DIR:-$here/build}"
# Configure every time (it is quick when nothing changed), so a build tree left half made by a
# failed configure is repaired by the next run.
generator=(-G Ninja)
[[ -f "$build/CMakeCache.txt" ]] && generator=()
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"
