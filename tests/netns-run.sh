#!/bin/sh
# Runs a test inside private network and IPC namespaces: the network has only
# loopback, with the multicast range routed to it, so the station's fixed ports
# and group never meet another test or leave the machine; the IPC namespace
# keeps the station's shared-memory keys (single instance, view rectangle)
# apart from any station running on the machine.
set -e
inner='ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo src 127.0.0.1 && exec "$@"'
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net --ipc sh -c "$inner" sh "$@"
else
  exec unshare --net --ipc --map-root-user sh -c "$inner" sh "$@"
fi
