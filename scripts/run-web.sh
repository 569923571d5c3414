#!/usr/bin/env bash
# Installs what is missing, builds the web player (the library in WebAssembly and the page) and
# serves it on 127.0.0.1 until Ctrl-C. The page is build/web/site: copy that folder to any static
# host to put the player on the web.
#   scripts/run-web.sh [--port N]     (port 8000 unless --port says otherwise)
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || { echo "run-web.sh: --port needs a number" >&2; exit 2; }
            port=$2; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    *) echo "usage: scripts/run-web.sh [--port N]" >&2; exit 2 ;;
  esac
done
case "$port" in
  ''|*[!0-9]*) echo "run-web.sh: the port must be a number, not '$port'" >&2; exit 2 ;;
esac

scripts/install-deps.sh

cmake --preset web
cmake --build --preset web -j"$(nproc)"

echo "The player is at the address below; open it in a browser. Ctrl-C stops the server."
exec python3 web/serve.py build/web/site --port "$port"
