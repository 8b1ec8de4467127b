"""RTSP test peer on 127.0.0.1. Arguments: pairs of mount and launch line.
Binds a free port (or RTSP_TEST_PORT) and prints it on the first line of output. Ends when its
standard input closes, so it never outlives a crashed test."""

import os
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402


def main():
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(os.environ.get("RTSP_TEST_PORT", "0"))
    mounts = server.get_mount_points()
    args = sys.argv[1:]
    for path, launch in zip(args[0::2], args[1::2]):
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch(launch)
        factory.set_shared(True)
        mounts.add_factory(path, factory)
    if server.attach(None) == 0:
        raise SystemExit("cannot bind the RTSP server")
    print(server.get_bound_port(), flush=True)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda *_: loop.quit())
    loop.run()


main()
