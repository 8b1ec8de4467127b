#!/usr/bin/python3
# RTSP source for the latency benchmark: a moving test picture with the wall
# clock (milliseconds, taken as the frame enters the encoder) written into its
# top rows as a bar code. Arguments: width height fps. Prints "PORT <n>".
import sys
import threading
import time

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstApp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstApp, GstRtspServer  # noqa: E402,F401

BITS = 40        # 32 bits of time, 8 bits of check sum
ROWS = 32        # height of the bar code in pixels
LOOP = 12        # distinct pictures, shown in a loop

width, height, fps = (int(a) for a in sys.argv[1:4])
Gst.init(None)


def render_frames():
    pipe = Gst.parse_launch(
        "videotestsrc pattern=smpte horizontal-speed=8 num-buffers=%d ! "
        "video/x-raw,format=I420,width=%d,height=%d,framerate=%d/1 ! appsink name=sink sync=false"
        % (LOOP, width, height, fps))
    sink = pipe.get_by_name("sink")
    pipe.set_state(Gst.State.PLAYING)
    frames = []
    for _ in range(LOOP):
        sample = sink.emit("pull-sample")
        buf = sample.get_buffer()
        frames.append(bytes(buf.extract_dup(0, buf.get_size())))
    pipe.set_state(Gst.State.NULL)
    return frames


FRAMES = render_frames()
BLOCK = width // BITS
WHITE = bytes([235]) * BLOCK
BLACK = bytes([16]) * BLOCK
GREY_CHROMA = bytes([128]) * (width // 2)


def stamped(index):
    frame = bytearray(FRAMES[index % LOOP])
    ms = int(time.time() * 1000) & 0xFFFFFFFF
    check = (ms + (ms >> 8) + (ms >> 16) + (ms >> 24)) & 0xFF
    code = (ms << 8) | check
    for bit in range(BITS):
        block = WHITE if (code >> (BITS - 1 - bit)) & 1 else BLACK
        x = bit * BLOCK
        for row in range(ROWS):
            start = row * width + x
            frame[start:start + BLOCK] = block
    # Neutral colour under the bar code, so it reads as black and white.
    for plane in (width * height, width * height * 5 // 4):
        for row in range(ROWS // 2):
            start = plane + row * (width // 2)
            frame[start:start + width // 2] = GREY_CHROMA
    return bytes(frame)


def push(appsrc, stop):
    period = 1.0 / fps
    index = 0
    next_time = time.monotonic()
    while not stop.is_set():
        buf = Gst.Buffer.new_wrapped(stamped(index))
        buf.duration = Gst.SECOND // fps
        if appsrc.emit("push-buffer", buf) != Gst.FlowReturn.OK:
            break
        index += 1
        next_time += period
        delay = next_time - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        else:
            next_time = time.monotonic()


def on_configure(factory, media):
    appsrc = media.get_element().get_child_by_name("src")
    stop = threading.Event()
    media.connect("unprepared", lambda m: stop.set())
    threading.Thread(target=push, args=(appsrc, stop), daemon=True).start()


factory = GstRtspServer.RTSPMediaFactory()
factory.set_launch(
    "( appsrc name=src is-live=true do-timestamp=true format=time "
    "caps=video/x-raw,format=I420,width=%d,height=%d,framerate=%d/1 "
    "! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=%d "
    "! rtph264pay name=pay0 pt=96 config-interval=1 )" % (width, height, fps, fps))
factory.connect("media-configure", on_configure)
server = GstRtspServer.RTSPServer()
server.set_address("127.0.0.1")
server.set_service("0")
server.get_mount_points().add_factory("/bench", factory)
server.attach(None)
print("PORT %d" % server.get_bound_port(), flush=True)
GLib.MainLoop().run()
