#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted as .clang-format says, and names the
# files that are not (format them with: clang-format -i FILE...).
# The style was set with clang-format 14, Debian 12's; another major version may lay out some
# constructs differently, so without clang-format 14 the check is skipped (exit code 77).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     "$candidate" --version | grep -qE 'version 14\.'; then
    formatter=$candidate
    break
  fi
done
if [[ -z $formatter ]]; then
  echo "skipped: clang-format 14 is not installed (Debian package clang-format)"
  exit 77
fi

# The project's C++ sources: those git tracks, or every one below the source folders when the
# tree is no git checkout.
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git -C "$here" ls-files -- '*.h' '*.hpp' '*.cpp')
else
  mapfile -t files < <(find app base bench drawing engine fuzz output platform plot sheet tests ui \
                         -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort)
fi

# In batches on every core; clang-format names each file that differs in "FILE:LINE:COL: error" lines.
status=0
output=$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" --dry-run --Werror 2>&1) || status=$?
mapfile -t unformatted < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' <<<"$output" |
                           cut -d: -f1 | sort -u)
if ((${#unformatted[@]})); then
  echo "${#unformatted[@]} file(s) are not formatted as .clang-format says:"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
if ((status != 0)); then
  echo "clang-format failed:"
  echo "$output"
  exit 1
fi
echo "all ${#files[@]} C++ sources are formatted"
