#!/usr/bin/env bash
# windows_syntax_check.sh SOURCE-FOLDER FILE...: compiles the named sources (paths inside the
# source folder) with the Windows cross compiler in a syntax-only pass, so that their Windows
# branches are checked on this machine. Exit 77 (skipped) when the compiler is missing.
set -euo pipefail
src="${1:?source folder}"
shift
(($# > 0)) || { echo "no source files named"; exit 2; }
cxx="$(command -v x86_64-w64-mingw32-g++-posix || true)"
if [[ -z "$cxx" ]]; then
  echo "skipped: x86_64-w64-mingw32-g++-posix is not installed (Debian package g++-mingw-w64-x86-64-posix)"
  exit 77
fi
for f in "$@"; do
  echo "$cxx -fsyntax-only $f"
  "$cxx" -std=c++20 -Wall -Wextra -Wno-unused-parameter -fsyntax-only -I"$src" "$src/$f"
done
echo "syntax check passed"
