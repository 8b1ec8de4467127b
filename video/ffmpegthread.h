#pragma once
// Plays one RTSP source through FFmpeg on a thread of its own: decodes the
// video into 32-bit images and, on request, records it to MP4 by packet copy.

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

struct AVFormatContext;
struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVPacket;
struct AVFrame;
struct AVStream;
struct AVCodecParserContext;
class AccessUnitAssembler;
class PictureConverter;

class FFmpegThread : public QThread
{
    Q_OBJECT
public:
    explicit FFmpegThread(QObject *parent = nullptr);
    ~FFmpegThread() override;

    // Written by the owner on the GUI thread, polled by the loop.
    std::atomic<bool> stopped{false};
    std::atomic<bool> isPlay{false};
    std::atomic<bool> isRecord{false};

    // The size of the widget that shows the pictures: they are scaled to the
    // part of it the video fills, here rather than on the GUI thread.
    void setShownSize(QSize size);
    // Whether the open H.264 stream reaches the decoder piece by piece, so a
    // picture is shown as soon as its last piece has arrived.
    bool decodesPiecewise() const { return assembler != nullptr; }

    bool isRecordingOpen() const;
    // Video packets written to the recording in progress (or the last one).
    int recordedPacketCount() const { return recordedPackets.load(); }
    QString recordingFileName() const;

signals:
    void receiveImage(QImage image);
    void receiveImageSize(int width, int height);
    // A recording could not start; it is no longer wanted.
    void recordingFailed(const QString &message);

public slots:
    void setUrl(const QString &url);
    bool init();
    // False when a file should have started and could not; a start while no
    // source is open is deferred to the next opening and counts as success.
    bool recordVideoInit();
    // Writes the packet just read to the recording, from its first keyframe.
    bool recordVideoRun();
    void recordVideoFree();
    void free();
    void play();
    void pause();
    void next();
    void stop();
    bool recordVideo(bool isRecordVideo);

protected:
    void run() override;

private:
    static int interruptCallback(void *opaque);
    bool startRecordingLocked();
    bool failRecording(const char *message);
    void closeRecording();
    void reconnect();
    bool waitFor(int ms);
    void openPiecewise(AVStream *videoStream);
    void decodeAndShow(const AVPacket *input);
    void writeAccessUnit(std::vector<uint8_t> &&data, int64_t pts, int64_t dts);
    bool writeToRecording(const AVPacket *input);
    QSize pictureSize() const;

    QString url = QStringLiteral("rtsp://192.168.1.128:554/1");
    mutable QMutex urlMutex;
    int videoWidth = 0;
    int videoHeight = 0;
    int videoStreamIndex = -1;
    int audioStreamIndex = -1;
    AVDictionary *options = nullptr;
    AVFormatContext *formatCtx = nullptr;
    const AVCodec *videoDecoder = nullptr;
    AVCodecContext *videoCodecCtx = nullptr;
    const AVCodec *audioDecoder = nullptr;
    AVCodecContext *audioCodecCtx = nullptr;
    AVPacket *packet = nullptr;
    AVPacket *recordPacket = nullptr;
    AVPacket *piecePacket = nullptr;
    AVFrame *decodedFrame = nullptr;
    std::unique_ptr<PictureConverter> converter;
    std::atomic<int> shownWidth{0};
    std::atomic<int> shownHeight{0};

    // Piecewise decoding: the assembler, and a parser that marks the
    // keyframes among the access units it rebuilds for the recording.
    std::unique_ptr<AccessUnitAssembler> assembler;
    AVCodecParserContext *keyframeParser = nullptr;
    AVCodecContext *keyframeParserCtx = nullptr;
    int64_t frameDuration = 0;

    // Guards the recording objects: starts and finishes come from the GUI
    // thread while the loop writes.
    mutable QMutex recordMutex;
    AVStream *sourceStream = nullptr;  // the open source's video stream
    AVFormatContext *outputCtx = nullptr;
    AVStream *outStream = nullptr;
    QString recordFileName;
    bool headerWritten = false;
    bool recordStarted = false;  // the first keyframe has been written
    int64_t recordStartDts = 0;
    int64_t recordLastDts = 0;
    std::atomic<int> recordedPackets{0};
};
