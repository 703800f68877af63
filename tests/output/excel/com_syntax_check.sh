#!/usr/bin/env bash
# Compiles the Windows-only COM connector, and the export logic it serves, with the Windows
# cross compiler in a syntax-only pass. Exit 77 (skipped) when the compiler is missing.
set -euo pipefail
src="${1:?source folder}"
cxx="$(command -v x86_64-w64-mingw32-g++-posix || true)"
if [[ -z "$cxx" ]]; then
  echo "skipped: x86_64-w64-mingw32-g++-posix is not installed (Debian package g++-mingw-w64-x86-64-posix)"
  exit 77
fi
for f in output/excel/comconnector.cpp output/excel/excelautomation.cpp; do
  echo "$cxx -fsyntax-only $f"
  "$cxx" -std=c++20 -Wall -Wextra -Wno-unused-parameter -fsyntax-only -I"$src" "$src/$f"
done
echo "syntax check passed"
