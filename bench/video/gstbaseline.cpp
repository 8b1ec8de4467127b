/*
 * Measures the plain GStreamer reference player. It builds an RTSP-to-app-sink pipeline from a
 * launch string, pulls decoded BGRx samples in a polling loop, and reads the stamp of each picture
 * into ages once the warm-up is over. The window callback brackets exactly the span in which ages
 * are collected, so the caller's processor and wall time cover the same pictures.
 */
#include "gstbaseline.h"

#include "stampcode.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <chrono>

bool runGstBaseline(const std::string &url, int warmupMs, int measureMs, std::vector<int32_t> &ages,
                    const std::function<void(bool)> &window)
{
    // gst_init runs only once per process, however often this is called, because the static holds
    // the lambda's result.
    static const bool initialised = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)initialised;
    const std::string launch = "rtspsrc location=" + url
                               + " latency=0 protocols=tcp ! rtph264depay ! avdec_h264 ! videoconvert"
                                 " ! video/x-raw,format=BGRx ! appsink name=sink sync=false max-buffers=2 drop=false";
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(launch.c_str(), &error);
    // On a parse failure the window callback is never called, so the caller's window keeps its
    // starting zeros.
    if (!pipeline) {
        g_clear_error(&error);
        return false;
    }
    GstAppSink *sink = GST_APP_SINK(gst_bin_get_by_name(GST_BIN(pipeline), "sink"));
    gst_element_set_state(pipeline, GST_STATE_PLAYING);

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto measureFrom = start + std::chrono::milliseconds(warmupMs);
    const auto end = measureFrom + std::chrono::milliseconds(measureMs);
    bool measuring = false;
    while (clock::now() < end) {
        if (!measuring && clock::now() >= measureFrom) {
            measuring = true;
            window(true);
        }
        // The 100 ms timeout lets the loop check the clock even when no picture comes, so it ends
        // near end on a stalled stream. Warm-up samples are still pulled and dropped, so the
        // two-buffer sink keeps draining.
        GstSample *sample = gst_app_sink_try_pull_sample(sink, 100 * GST_MSECOND);
        if (!sample)
            continue;
        GstVideoInfo info;
        GstMapInfo map;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            uint32_t stamp = 0;
            if (measuring && stampcode::read(map.data, GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), GST_VIDEO_INFO_WIDTH(&info), stamp))
                ages.push_back(stampcode::ageMs(stamp));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    window(false);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return true;
}
