#!/usr/bin/python3
# A local RTSP test server: serves one launch line on /test at 127.0.0.1 on a
# free port, prints "PORT <n>" once it listens, and runs until killed.
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402

Gst.init(None)
server = GstRtspServer.RTSPServer()
server.set_address("127.0.0.1")
server.set_service("0")
factory = GstRtspServer.RTSPMediaFactory()
factory.set_launch(sys.argv[1])
factory.set_shared(True)
server.get_mount_points().add_factory("/test", factory)
server.attach(None)
print("PORT %d" % server.get_bound_port(), flush=True)
GLib.MainLoop().run()
