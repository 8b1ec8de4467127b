#!/usr/bin/env bash
# Installs what is needed, builds and starts the station.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The web engine's sandbox cannot run as root; it stays on for everyone else.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec build/app/CorvanthelGroundStation "$@"
