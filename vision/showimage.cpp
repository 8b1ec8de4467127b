// GLib headers come before Qt's: Qt's "signals" macro breaks them otherwise.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/videooverlay.h>

#include "showimage.h"

#include "playrule.h"
#include "urlmask.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

constexpr int busPollMs = 100;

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
    GstElement *depayloader = nullptr;  // owned by the pipeline
    QTimer busTimer;
    std::atomic<int> videoWidth{640};
    std::atomic<int> videoHeight{480};
    std::atomic<bool> sizePending{false};

    void release()
    {
        if (!pipeline)
            return;
        busTimer.stop();
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
        depayloader = nullptr;
    }

    static void padAddedCallback(GstElement *source, GstPad *pad, gpointer data);
    static GstPadProbeReturn bufferProbeCallback(GstPad *pad, GstPadProbeInfo *, gpointer data);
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

ShowImage::ShowImage()
    : id(0), url(), argc(0), argv(nullptr), stream(new Stream), recordVideoFlag(false)
{
    // Plug-ins shipped beside the program take precedence; without that folder
    // the system's plug-in path is left alone.
    const QString plugins = QCoreApplication::applicationDirPath() + QStringLiteral("/gstreamer-plugins");
    if (QDir(plugins).exists())
        qputenv("GST_PLUGIN_PATH", plugins.toUtf8());
    createFolders();

    stream->busTimer.setInterval(busPollMs);
    QObject::connect(&stream->busTimer, &QTimer::timeout, [this] { drainBus(); });
}

ShowImage::~ShowImage()
{
    QThread::msleep(500);
    stream->release();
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
}

void ShowImage::captureFrame()
{
}

void ShowImage::drainBus()
{
    if (!stream->pipeline)
        return;
    bool failed = false;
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
            failed = failed || isError;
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
    // A pipeline that reported an error is dead; release it so the next play builds anew.
    if (failed)
        stream->release();
}

void ShowImage::rtspImage()
{
    stream->release();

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
    stream->busTimer.start();
    qDebug().noquote() << maskUrlCredentials(url);

    GstPad *showSinkPad = gst_element_get_static_pad(showSink, "sink");
    gst_pad_add_probe(showSinkPad, GST_PAD_PROBE_TYPE_BUFFER, Stream::bufferProbeCallback, stream.get(), nullptr);
    gst_object_unref(showSinkPad);

    const GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_PLAYING);
    if (result == GST_STATE_CHANGE_FAILURE) {
        stream->release();
        g_printerr("ERROR information: gst_element_set_state %d\n", result);
    }
}
