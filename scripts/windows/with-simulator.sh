#!/usr/bin/env bash
# with-simulator.sh PLATFORM_SIM COMMAND...
# Runs COMMAND with the platform simulator (the Linux build's) serving on a
# free loopback port, its base URL in POOLBRIDGE_SIM_URL; the simulator ends
# with the command. Without a simulator the command cannot do its work: the
# run fails.
set -uo pipefail
sim="$1"
shift
if [ -z "$sim" ] || [ ! -x "$sim" ]; then
    echo "with-simulator: no platform simulator at '$sim' (configure with -DPOOLBRIDGE_PLATFORM_SIM)" >&2
    exit 1
fi
urls=$(mktemp)
"$sim" --port 0 >"$urls" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -f "$urls"' EXIT
for _ in $(seq 100); do
    [ -s "$urls" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
POOLBRIDGE_SIM_URL=$(head -1 "$urls")
if [ -z "$POOLBRIDGE_SIM_URL" ]; then
    echo "with-simulator: the simulator did not start" >&2
    exit 1
fi
export POOLBRIDGE_SIM_URL
"$@"
