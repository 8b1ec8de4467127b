"""RTSP test peer on 127.0.0.1: H.264 test pictures on /a (320x240) and
/b (160x120). Binds a free port and prints it on the first line of output.
Ends when its standard input closes, so it never outlives a crashed test."""

import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402

LAUNCH = ("( videotestsrc is-live=true ! video/x-raw,width={w},height={h},framerate=25/1 "
          "! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=25 "
          "! rtph264pay name=pay0 pt=96 )")


def main():
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service("0")
    mounts = server.get_mount_points()
    for path, (w, h) in (("/a", (320, 240)), ("/b", (160, 120))):
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch(LAUNCH.format(w=w, h=h))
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
