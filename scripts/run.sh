#!/usr/bin/env bash
# Sets up, builds and starts the program; arguments go to the program (a traverse file name).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
exec "${QUANDRELITE_BUILD_DIR:-$here/build}/app/quandrelite" "$@"
