// GLib headers come before Qt's: Qt's "signals" macro breaks them otherwise.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/videooverlay.h>

#include "showimage.h"

#include "playrule.h"
#include "streamwatch.h"
#include "urlmask.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int watchPollMs = 100;
// A stalled stream's source is reconnected at once, then after 2, 4, 8, 8 ... s.
constexpr std::int64_t firstRetryDelayMs = 2000;
constexpr std::int64_t longestRetryDelayMs = 8000;
constexpr std::chrono::milliseconds teardownWait{500};

// GLib's monotonic clock, which the streaming threads read too.
std::int64_t nowMs()
{
    return g_get_monotonic_time() / 1000;
}

// One memory of the last play decision for the whole process.
PlayRule &playRule()
{
    static PlayRule rule;
    return rule;
}

// Drops an element or pipeline that was never handed to a bin.
void discard(GstElement *element)
{
    if (element) {
        gst_object_ref_sink(element);
        gst_object_unref(element);
    }
}

// Only on the X11 platform is a widget's window id an X window the GL sink can
// draw into. Any other id (the offscreen platform numbers its windows 1, 2, ...)
// makes the sink's X calls fail when a display is reachable, and Xlib's default
// error handler then exits the whole process from the streaming thread while
// the GUI thread is still running.
bool windowsAreX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

// The pipeline and what its streaming threads write. The callbacks get this
// object, not the ShowImage; it outlives every pipeline it holds, because the
// pipeline is taken to NULL (which joins its threads) before it is released.
struct ShowImage::Stream
{
    GstElement *pipeline = nullptr;  // one reference, ours
    GstElement *source = nullptr;  // owned by the pipeline
    GstElement *depayloader = nullptr;  // owned by the pipeline
    bool built = false;  // a pipeline was ever made for this vehicle
    std::atomic<int> videoWidth{640};
    std::atomic<int> videoHeight{480};
    std::atomic<bool> sizePending{false};
    std::atomic<std::int64_t> lastPictureMs{0};  // when the display sink last got a frame

    // GUI thread only.
    QTimer watchTimer;
    StreamWatch watch;
    std::int64_t seenPictureMs = 0;
    std::int64_t nextRetryMs = 0;
    std::int64_t retryDelayMs = firstRetryDelayMs;
    std::function<void(bool)> report;

    void release()
    {
        if (!pipeline)
            return;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
        source = nullptr;
        depayloader = nullptr;
    }

    // The source alone starts again: the rest of the pipeline, and with it the
    // last picture in the video window, stays.
    void reconnect()
    {
        gst_element_set_state(source, GST_STATE_NULL);
        gst_element_sync_state_with_parent(source);
    }

    void tell(StreamWatch::Change change)
    {
        if ((change == StreamWatch::Stalled || change == StreamWatch::Resumed) && report)
            report(change == StreamWatch::Stalled);
    }

    static void padAddedCallback(GstElement *source, GstPad *pad, gpointer data);
    static GstPadProbeReturn bufferProbeCallback(GstPad *pad, GstPadProbeInfo *, gpointer data);
    static GstPadProbeReturn dropEndOfStream(GstPad *, GstPadProbeInfo *info, gpointer);
};

void ShowImage::Stream::padAddedCallback(GstElement *source, GstPad *pad, gpointer data)
{
    auto *stream = static_cast<Stream *>(data);
    g_print("A new pad %s was created\n", GST_PAD_NAME(pad));

    GstCaps *caps = gst_pad_get_pad_template_caps(pad);
    int width = 0;
    int height = 0;
    const GstStructure *s = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    if (s && gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height))
        g_print("The video size of this set of capabilities is %dx%d\n", width, height);
    else
        g_print("No width and height available\n");
    gchar *text = gst_caps_to_string(caps);
    g_print("%s\n", text);
    g_free(text);
    gst_caps_unref(caps);

    if (!gst_element_link_pads(source, GST_PAD_NAME(pad), stream->depayloader, "sink"))
        g_print("Failed to link elements 3\n");
    stream->sizePending = true;
}

GstPadProbeReturn ShowImage::Stream::bufferProbeCallback(GstPad *pad, GstPadProbeInfo *, gpointer data)
{
    auto *stream = static_cast<Stream *>(data);
    stream->lastPictureMs = nowMs();
    if (!stream->sizePending)
        return GST_PAD_PROBE_OK;

    GstCaps *caps = gst_pad_get_current_caps(pad);
    int width = 0;
    int height = 0;
    bool known = false;
    if (caps) {
        const GstStructure *s = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
        known = s && gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height);
        gst_caps_unref(caps);
    }
    if (!known) {
        g_print("gst_structure_get_int fail\n");
        return GST_PAD_PROBE_DROP;
    }
    stream->videoWidth = width;
    stream->videoHeight = height;
    stream->sizePending = false;
    qDebug() << width << height;
    return GST_PAD_PROBE_OK;
}

// A source that ends its stream is reconnected like a stalled one; the end
// must not reach the sinks, which would take no frame after it.
GstPadProbeReturn ShowImage::Stream::dropEndOfStream(GstPad *, GstPadProbeInfo *info, gpointer)
{
    return GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

ShowImage::ShowImage()
    : id(0), url(), argc(0), argv(nullptr), stream(new Stream), recordVideoFlag(false)
{
    // Plug-ins shipped beside the program take precedence; without that folder
    // the system's plug-in path is left alone.
    const QString plugins = QCoreApplication::applicationDirPath() + QStringLiteral("/gstreamer-plugins");
    if (QDir(plugins).exists())
        qputenv("GST_PLUGIN_PATH", plugins.toUtf8());
    createFolders();

    stream->watchTimer.setInterval(watchPollMs);
    QObject::connect(&stream->watchTimer, &QTimer::timeout, [this] { watchStream(); });
}

ShowImage::~ShowImage()
{
    // A built stream gets half a second before it is torn down, counted from
    // beginTeardown when the vehicles go together.
    if (stream->built)
        std::this_thread::sleep_until(teardownFrom.value_or(std::chrono::steady_clock::now()) + teardownWait);
    stream->release();
}

void ShowImage::beginTeardown()
{
    if (!teardownFrom)
        teardownFrom = std::chrono::steady_clock::now();
}

void ShowImage::createFolders()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                         + QStringLiteral("/CorvanthelGroundStation");
    for (const QString &folder : {data + QStringLiteral("/video"), data + QStringLiteral("/image")}) {
        QDir dir(folder);
        if (!dir.exists())
            dir.mkdir(folder);
    }
}

void ShowImage::setParams(int argc, char **argv, QString url, WId window)
{
    this->argc = argc;
    this->argv = argv;
    this->url = url;
    windowId = window;
}

void ShowImage::setId(int id)
{
    this->id = id;
}

void ShowImage::setRecordVideo(bool on)
{
    recordVideoFlag = on;
}

int ShowImage::getState() const
{
    if (!stream->pipeline)
        return GST_STATE_NULL;
    GstState state = GST_STATE_NULL;
    gst_element_get_state(stream->pipeline, &state, nullptr, 0);
    return state;
}

int ShowImage::getVideoWidth() const
{
    return stream->videoWidth;
}

int ShowImage::getVideoHeight() const
{
    return stream->videoHeight;
}

void ShowImage::play()
{
    switch (playRule().decide(url, recordVideoFlag, getState() == GST_STATE_PAUSED)) {
    case PlayRule::NeedUrl:
        qDebug() << "请先配置参数!";
        break;
    case PlayRule::Resume:
        qDebug() << "PLAYING";
        gst_element_set_state(stream->pipeline, GST_STATE_PLAYING);
        watchFrom(nowMs());
        break;
    case PlayRule::Rebuild:
        rtspImage();
        break;
    }
}

void ShowImage::pause()
{
    if (getState() != GST_STATE_PLAYING)
        return;
    qDebug() << "PAUSED";
    gst_element_set_state(stream->pipeline, GST_STATE_PAUSED);
    unwatch();
}

void ShowImage::start()
{
    if (url.isEmpty())
        qDebug() << "请先配置参数!";
    else
        rtspImage();
}

void ShowImage::stop()
{
    stream->release();
    unwatch();
}

void ShowImage::captureFrame()
{
}

bool ShowImage::isStalled() const
{
    return stream->watch.isStalled();
}

void ShowImage::onStall(std::function<void(bool)> report)
{
    stream->report = std::move(report);
}

void ShowImage::watchFrom(std::int64_t now)
{
    stream->watch.arm(now);
    stream->seenPictureMs = stream->lastPictureMs;
    stream->retryDelayMs = firstRetryDelayMs;
    stream->watchTimer.start();
}

void ShowImage::unwatch()
{
    stream->watchTimer.stop();
    stream->watch.disarm();
}

void ShowImage::watchStream()
{
    drainBus();
    Stream &s = *stream;
    const std::int64_t picture = s.lastPictureMs;
    if (picture != s.seenPictureMs) {
        s.seenPictureMs = picture;
        s.retryDelayMs = firstRetryDelayMs;
        s.tell(s.watch.pictureAt(picture));
    }
    const std::int64_t now = nowMs();
    const StreamWatch::Change change = s.watch.checkAt(now);
    if (change == StreamWatch::Stalled) {
        qWarning().noquote() << "vehicle" << id << "stream shows no picture:" << maskUrlCredentials(url);
        s.nextRetryMs = now;
    }
    s.tell(change);
    // Without a pipeline (it failed) only the operator's next play builds one:
    // the video window is shared, and the operator may have moved on.
    if (s.watch.isStalled() && s.pipeline && now >= s.nextRetryMs) {
        s.reconnect();
        s.nextRetryMs = now + s.retryDelayMs;
        s.retryDelayMs = std::min(2 * s.retryDelayMs, longestRetryDelayMs);
    }
}

void ShowImage::drainBus()
{
    if (!stream->pipeline)
        return;
    bool failed = false;
    GstObject *source = GST_OBJECT(stream->source);
    GstBus *bus = gst_element_get_bus(stream->pipeline);
    while (GstMessage *message = gst_bus_pop(bus)) {
        const QString from = QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message)));
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_WARNING: {
            GError *error = nullptr;
            gchar *debug = nullptr;
            const bool isError = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
            if (isError)
                gst_message_parse_error(message, &error, &debug);
            else
                gst_message_parse_warning(message, &error, &debug);
            const QString text = maskUrlCredentials(QString::fromUtf8(error ? error->message : ""));
            const QString details = maskUrlCredentials(QString::fromUtf8(debug ? debug : ""));
            if (isError)
                qWarning().noquote() << "vehicle" << id << "stream error from" << from << ":" << text << details;
            else
                qDebug().noquote() << "vehicle" << id << "stream warning from" << from << ":" << text << details;
            // A failing source is reconnected while the stream is stalled;
            // any other element's error ends the pipeline.
            GstObject *origin = GST_MESSAGE_SRC(message);
            const bool fromSource = origin == source || gst_object_has_as_ancestor(origin, source);
            failed = failed || (isError && !fromSource);
            g_clear_error(&error);
            g_free(debug);
            break;
        }
        case GST_MESSAGE_EOS:
            qDebug().noquote() << "vehicle" << id << "stream ended";
            break;
        default:
            break;
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    // A pipeline that reported an error is dead; release it so the next play
    // builds anew. It stays watched: no picture comes, and the operator is told.
    if (failed)
        stream->release();
}

void ShowImage::rtspImage()
{
    stream->release();
    // The operator asked for this stream: a build that fails shows as a stall.
    watchFrom(nowMs());

    GError *initError = nullptr;
    if (!gst_init_check(&argc, &argv, &initError)) {
        g_printerr("GStreamer could not be initialised: %s\n", initError ? initError->message : "");
        g_clear_error(&initError);
        return;
    }
    GST_DEBUG("Creating pipeline");

    GstElement *pipeline = gst_pipeline_new("my_pipeline");
    GstElement *source = gst_element_factory_make("rtspsrc", "source");
    GstElement *depayloader = gst_element_factory_make("rtph264depay", "depayl");
    GstElement *parser = gst_element_factory_make("h264parse", "parse");
    GstElement *decoder = gst_element_factory_make("avdec_h264", "decodea");
    GstElement *timeOverlay = gst_element_factory_make("timeoverlay", "time");
    GstElement *tee = gst_element_factory_make("tee", "tee");
    GstElement *showQueue = gst_element_factory_make("queue", "show_queue");
    // Where the video cannot be embedded, frames still flow (size, recording)
    // into a sink that shows nothing.
    const bool embeds = windowsAreX11();
    GstElement *showSink = gst_element_factory_make(embeds ? "glimagesink" : "fakesink", "show_sink");
    GstElement *appQueue = gst_element_factory_make("queue", "app_queue");
    GstElement *appSink = gst_element_factory_make("appsink", "app_sink");
    GstElement *elements[] = {source, depayloader, parser, decoder, timeOverlay,
                              tee, showQueue, showSink, appQueue, appSink};

    bool complete = pipeline != nullptr;
    for (GstElement *element : elements)
        complete = complete && element != nullptr;
    if (!complete) {
        g_printerr("Not all elements could be created.\n");
        discard(pipeline);
        for (GstElement *element : elements)
            discard(element);
        return;
    }
    gst_object_ref_sink(pipeline);
    stream->built = true;

    // Shown or not, frames pass at the stream's pace.
    g_object_set(showSink, "async", FALSE, "sync", TRUE, nullptr);
    // Nothing pulls from the application branch: it keeps at most one buffer,
    // and it must not hold the pipeline back from PLAYING while it has no data.
    g_object_set(appSink, "async", FALSE, nullptr);
    gst_app_sink_set_max_buffers(GST_APP_SINK(appSink), 1);
    gst_app_sink_set_drop(GST_APP_SINK(appSink), TRUE);
    g_object_set(source, "location", url.toUtf8().constData(), nullptr);

    for (GstElement *element : elements)
        gst_bin_add(GST_BIN(pipeline), element);
    g_signal_connect(source, "pad-added", G_CALLBACK(Stream::padAddedCallback), stream.get());

    if (!gst_element_link_many(depayloader, parser, decoder, timeOverlay, tee, nullptr)
        || !gst_element_link(showQueue, showSink) || !gst_element_link(appQueue, appSink)) {
        g_printerr("Elements could not be linked.\n");
        gst_object_unref(pipeline);
        return;
    }

    GstPadTemplate *teeTemplate = gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(tee), "src_%u");
    if (!teeTemplate) {
        g_print("Retrieves a padtemplate from element_class with the given name failed.\n");
        gst_object_unref(pipeline);
        return;
    }

    // Links one new tee pad to the branch's queue; the tee keeps the pad.
    auto linkBranch = [&](GstElement *queue) {
        GstPad *teePad = gst_element_request_pad(tee, teeTemplate, nullptr, nullptr);
        if (!teePad)
            return false;
        if (queue == showQueue)
            g_print("Obtained request show pad %s for video 1 branch.\n", GST_PAD_NAME(teePad));
        GstPad *queuePad = gst_element_get_static_pad(queue, "sink");
        const bool linked = gst_pad_link(teePad, queuePad) == GST_PAD_LINK_OK;
        gst_object_unref(queuePad);
        gst_object_unref(teePad);
        return linked;
    };
    const bool showLinked = linkBranch(showQueue);
    const bool appLinked = !recordVideoFlag || linkBranch(appQueue);
    if (!showLinked || !appLinked) {
        g_printerr("Tee could not be linked.\n");
        gst_object_unref(pipeline);
        return;
    }

    stream->pipeline = pipeline;
    stream->source = source;
    stream->depayloader = depayloader;
    if (embeds) {
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(showSink), windowId);
        // The pointer belongs to the station's window: the main window hands
        // clicks on the video to the selection overlay, and an X window takes
        // button presses for one client only.
        gst_video_overlay_handle_events(GST_VIDEO_OVERLAY(showSink), FALSE);
    } else
        qWarning().noquote() << "vehicle" << id << "video is not shown: the"
                             << QGuiApplication::platformName() << "platform has no X11 windows to draw into";
    qDebug().noquote() << maskUrlCredentials(url);

    GstPad *depayloaderPad = gst_element_get_static_pad(depayloader, "sink");
    gst_pad_add_probe(depayloaderPad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, Stream::dropEndOfStream, nullptr, nullptr);
    gst_object_unref(depayloaderPad);

    GstPad *showSinkPad = gst_element_get_static_pad(showSink, "sink");
    gst_pad_add_probe(showSinkPad, GST_PAD_PROBE_TYPE_BUFFER, Stream::bufferProbeCallback, stream.get(), nullptr);
    gst_object_unref(showSinkPad);

    const GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_PLAYING);
    if (result == GST_STATE_CHANGE_FAILURE) {
        stream->release();
        g_printerr("ERROR information: gst_element_set_state %d\n", result);
    }
}
