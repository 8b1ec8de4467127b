#pragma once
// One vehicle's vision object: keeps the vehicle's last gimbal state, vision
// difference and detection boxes, and plays its RTSP video through a GStreamer
// pipeline drawn into a native widget. GStreamer stays out of this header
// (the pipeline lives in ShowImage::Stream) so the vehicle code that includes
// it stays light.

#include "records.h"

#include <QString>
#include <qwindowdefs.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ShowImage
{
public:
    ShowImage();
    // Waits half a second before tearing down a stream that was built.
    ~ShowImage();
    ShowImage(const ShowImage &) = delete;
    ShowImage &operator=(const ShowImage &) = delete;

    // Stores the process arguments for GStreamer's initialisation, the stream
    // address and the native window the video is drawn into; starts nothing.
    void setParams(int argc, char **argv, QString url, WId window);
    void setId(int id);
    // Takes effect at the next pipeline build.
    void setRecordVideo(bool on);

    int getId() const { return id; }
    bool getRecordVideo() const { return recordVideoFlag; }
    WId getWindowId() const { return windowId; }
    // GStreamer's numbering: 1 NULL, 2 READY, 3 PAUSED, 4 PLAYING; 1 without a pipeline.
    int getState() const;
    // Frame size measured from this vehicle's stream; 640 x 480 until known.
    int getVideoWidth() const;
    int getVideoHeight() const;
    GimbalState getGimbalState() const { return gimbalState; }
    VisionDiff getVisionDiff() const { return visionDiff; }

    // Resumes a PAUSED pipeline when the address and record flag are those of
    // the last play decision of the process, otherwise builds anew.
    void play();
    void pause();
    // Always builds anew.
    void start();
    void stop();
    // The selection overlay takes its capture from the video page itself.
    void captureFrame();

    // Starts the destructor's wait now: vehicles deleted together call this
    // on all of them first, so their waits run at the same time.
    void beginTeardown();

    // A stream the operator plays that has shown no picture for 3 s is
    // stalled; its source is reconnected until pictures come again.
    bool isStalled() const;
    // Told once when the stream stalls (true) and once when pictures return
    // (false); a stream stopped or paused while stalled is simply no longer so.
    void onStall(std::function<void(bool stalled)> report);

private:
    struct Stream;

    static void createFolders();
    void rtspImage();
    // Every 100 ms on the GUI thread while the stream is watched: bus
    // messages, arriving pictures, the stall rule and reconnecting.
    void watchStream();
    void drainBus();
    void watchFrom(std::int64_t now);
    void unwatch();

    int id;

public:
    QString url;

private:
    int argc;
    char **argv;
    std::unique_ptr<Stream> stream;  // holds the pipeline
    std::optional<std::chrono::steady_clock::time_point> teardownFrom;
    WId windowId = 0;
    bool recordVideoFlag;

public:
    GimbalState gimbalState;
    VisionDiff visionDiff;
    MultiDetectionInfo multiDetectionInfo;
};
