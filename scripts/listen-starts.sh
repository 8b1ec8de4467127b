#!/usr/bin/env bash
# Starts the real station again and again (50 times unless told otherwise)
# with a fleet of 255 registered vehicles that it connects to at start, and
# says for each start whether, and how soon, it listens on its TCP port 55556.
# The vehicles are one listener on port 8889 of this run's own loopback; each
# start runs in private network and IPC namespaces. Run after a build:
#   scripts/listen-starts.sh [starts] [station executable]
# LOCAL_PORTS="55540 55580" narrows the kernel's range of local ports around
# the TCP port, so that a start which connects before it listens shows at once.
set -euo pipefail
cd "$(dirname "$0")/.."
starts=${1:-50}
station=$(realpath "${2:-build/app/CorvanthelGroundStation}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 127 UAVs and 128 UGVs, each at an address of its own, connected at start.
mkdir -p "$work/home/Documents/CorvanthelGroundStation"
/usr/bin/python3 - "$work/home/Documents/CorvanthelGroundStation/config.ini" <<'PY'
import sys
fleet = [("UAV", n, n) for n in range(1, 128)] + [("UGV", n, -n) for n in range(1, 129)]
lines = ["[AllRobot]", "RobotCount=%d" % len(fleet), "auto_connect=true"]
for i, (kind, n, key) in enumerate(fleet):
    lines += ["Robot%dId=%d" % (i, key), "Robot%dIp=127.0.%d.%d" % (i, 1 + i // 250, 1 + i % 250),
              "Robot%dType=%s" % (i, kind), "Robot%dName=%s%d" % (i, kind, n), "Robot%dURL=" % i]
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY

# One start, inside its namespaces: the vehicles' listener, the station, and a
# watch on its TCP port for 20 s. Prints "listening after N ms" or "deaf".
cat > "$work/start.sh" <<'SH'
set -eu
ip link set lo up
ip link set lo multicast on
ip route add 224.0.0.0/4 dev lo src 127.0.0.1
if [ -n "$LOCAL_PORTS" ]; then echo "$LOCAL_PORTS" > /proc/sys/net/ipv4/ip_local_port_range; fi
/usr/bin/python3 -c '
import socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("0.0.0.0", 8889)); s.listen(4096)
held = []
while True: held.append(s.accept()[0])
' &
vehicles=$!
cp -r "$WORK/home" "$WORK/run-home"
HOME="$WORK/run-home" QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 "$STATION" >"$WORK/station.log" 2>&1 &
station=$!
start=$(date +%s%N)
result=deaf
while [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 20000 ]; do
  if ss -Hltn 'sport = :55556' | grep -q LISTEN; then
    result="listening after $(( ($(date +%s%N) - start) / 1000000 )) ms"
    break
  fi
  sleep 0.05
done
sleep 2  # the fleet's connections
echo "$result; vehicle connections: $(ss -Htn state established '( dport = :8889 )' | wc -l)"
kill "$station" "$vehicles"
wait "$station" "$vehicles" 2>/dev/null || true
rm -rf "$WORK/run-home"
SH

deaf=0
for i in $(seq 1 "$starts"); do
  line=$(WORK="$work" STATION="$station" LOCAL_PORTS="${LOCAL_PORTS:-}" unshare --net --ipc bash "$work/start.sh")
  echo "start $i: $line"
  case $line in deaf*) deaf=$((deaf + 1)) ;; esac
done
echo "$((starts - deaf)) of $starts starts listened on TCP"
[ "$deaf" -eq 0 ]
