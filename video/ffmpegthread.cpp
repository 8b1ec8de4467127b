#include "ffmpegthread.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

QDebug logLine()
{
    return qDebug().noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss zzz"));
}

QString ffmpegError(int code)
{
    char text[1024] = {0};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

QMutex &libraryMutex()
{
    static QMutex mutex;
    return mutex;
}
bool libraryInitialised = false;

}  // namespace

FFmpegThread::FFmpegThread(QObject *parent) : QThread(parent)
{
    setObjectName(QStringLiteral("FFmpegThread"));
    QMutexLocker lock(&libraryMutex());
    if (!libraryInitialised) {
        avformat_network_init();
        libraryInitialised = true;
        logLine() << "init ffmpeg lib ok" << " version:" << av_version_info();
    }
}

FFmpegThread::~FFmpegThread() = default;

bool FFmpegThread::isRecordingOpen() const
{
    QMutexLocker lock(&recordMutex);
    return outputCtx != nullptr;
}

QString FFmpegThread::recordingFileName() const
{
    QMutexLocker lock(&recordMutex);
    return recordFileName;
}

void FFmpegThread::setUrl(const QString &newUrl)
{
    QMutexLocker lock(&urlMutex);
    url = newUrl;
}

// Lets a stop or a new play request end a blocked open or read at once,
// instead of after the socket time-out.
int FFmpegThread::interruptCallback(void *opaque)
{
    auto *self = static_cast<FFmpegThread *>(opaque);
    return self->stopped.load() || self->isPlay.load();
}

bool FFmpegThread::init()
{
    av_dict_set(&options, "buffer_size", "8192000", 0);
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "timeout", "3000000", 0);
    av_dict_set(&options, "max_delay", "1000000", 0);

    QString source;
    {
        QMutexLocker lock(&urlMutex);
        source = url;
    }
    formatCtx = avformat_alloc_context();
    formatCtx->interrupt_callback.callback = &FFmpegThread::interruptCallback;
    formatCtx->interrupt_callback.opaque = this;
    int ret = avformat_open_input(&formatCtx, source.toUtf8().constData(), nullptr, &options);
    if (ret < 0) {
        logLine() << "open input error" << source << ":" << ffmpegError(ret);
        return false;
    }
    av_dict_free(&options);

    if (avformat_find_stream_info(formatCtx, nullptr) < 0) {
        logLine() << "find stream info error";
        return false;
    }
    videoStreamIndex = av_find_best_stream(formatCtx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStreamIndex < 0) {
        logLine() << "find video stream index error";
        return false;
    }
    AVStream *videoStream = formatCtx->streams[videoStreamIndex];
    videoDecoder = avcodec_find_decoder(videoStream->codecpar->codec_id);
    if (!videoDecoder) {
        logLine() << "video decoder not found";
        return false;
    }
    videoCodecCtx = avcodec_alloc_context3(videoDecoder);
    avcodec_parameters_to_context(videoCodecCtx, videoStream->codecpar);
    videoCodecCtx->pkt_timebase = videoStream->time_base;
    // Full resolution always: target boxes are given in the stream's own
    // pixels. Slice threads only, since frame threads add frames of delay.
    videoCodecCtx->flags2 |= AV_CODEC_FLAG2_FAST;
    videoCodecCtx->thread_count = 0;
    videoCodecCtx->thread_type = FF_THREAD_SLICE;
    if (avcodec_open2(videoCodecCtx, videoDecoder, nullptr) < 0) {
        logLine() << "open video codec error";
        return false;
    }
    videoWidth = videoCodecCtx->width;
    videoHeight = videoCodecCtx->height;
    if (videoWidth == 0 || videoHeight == 0) {
        logLine() << "find width height error";
        return false;
    }
    emit receiveImageSize(videoWidth, videoHeight);
    logLine() << QStringLiteral("视频流信息 -> 索引: %1  解码: %2  格式: %3  时长: %4 秒  分辨率: %5*%6")
                     .arg(videoStreamIndex)
                     .arg(QString::fromUtf8(videoDecoder->name))
                     .arg(QString::fromUtf8(formatCtx->iformat->name))
                     .arg(formatCtx->duration / 1000000)
                     .arg(videoWidth)
                     .arg(videoHeight);

    audioStreamIndex = -1;
    for (unsigned i = 0; i < formatCtx->nb_streams; ++i) {
        if (formatCtx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audioStreamIndex = int(i);
            break;
        }
    }
    if (audioStreamIndex < 0) {
        logLine() << "find audio stream index error";
    } else {
        AVStream *audioStream = formatCtx->streams[audioStreamIndex];
        audioDecoder = avcodec_find_decoder(audioStream->codecpar->codec_id);
        if (!audioDecoder) {
            logLine() << "audio codec not found";
            return false;
        }
        audioCodecCtx = avcodec_alloc_context3(audioDecoder);
        avcodec_parameters_to_context(audioCodecCtx, audioStream->codecpar);
        if (avcodec_open2(audioCodecCtx, audioDecoder, nullptr) < 0) {
            logLine() << "open audio codec error";
            return false;
        }
        logLine() << QStringLiteral("音频流信息 -> 索引: %1  解码: %2  比特率: %3  声道数: %4  采样: %5")
                         .arg(audioStreamIndex)
                         .arg(QString::fromUtf8(audioDecoder->name))
                         .arg(formatCtx->bit_rate)
                         .arg(audioCodecCtx->ch_layout.nb_channels)
                         .arg(audioCodecCtx->sample_rate);
    }

    packet = av_packet_alloc();
    recordPacket = av_packet_alloc();
    decodedFrame = av_frame_alloc();
    {
        QMutexLocker lock(&recordMutex);
        sourceStream = videoStream;
    }
    return true;
}

QImage *FFmpegThread::reusableImage()
{
    for (int i = 0; i < 2; ++i) {
        QImage &candidate = images[(nextImage + i) % 2];
        if (candidate.width() == videoWidth && candidate.height() == videoHeight && candidate.isDetached()) {
            // Pairs with the release of the GUI thread's last reference.
            std::atomic_thread_fence(std::memory_order_acquire);
            nextImage = (nextImage + i + 1) % 2;
            return &candidate;
        }
    }
    // Both are still held elsewhere (or of another size): the holders keep
    // theirs, this slot gets a fresh picture.
    QImage &slot = images[nextImage];
    slot = QImage(videoWidth, videoHeight, QImage::Format_RGB32);
    nextImage = (nextImage + 1) % 2;
    return slot.isNull() ? nullptr : &slot;
}

bool FFmpegThread::convertFrame(QImage &image)
{
    // The scaler follows the frame's own size and format, so a stream that
    // changes them mid-way is still drawn at the announced size.
    swsCtx = sws_getCachedContext(swsCtx, decodedFrame->width, decodedFrame->height,
                                  AVPixelFormat(decodedFrame->format), videoWidth, videoHeight,
                                  AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!swsCtx)
        return false;
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    return sws_scale(swsCtx, decodedFrame->data, decodedFrame->linesize, 0, decodedFrame->height,
                     dst, dstStride) > 0;
}

void FFmpegThread::run()
{
    while (!stopped) {
        if (isPlay) {
            // Cleared first so that the interrupt callback lets this opening run.
            isPlay = false;
            recordVideoFree();
            free();
            if (!init())
                stopped = true;
            continue;
        }
        if (!formatCtx)
            break;
        if (av_read_frame(formatCtx, packet) < 0) {
            QThread::msleep(1);
            continue;
        }
        if (packet->stream_index == videoStreamIndex) {
            recordVideoRun();
            if (avcodec_send_packet(videoCodecCtx, packet) >= 0) {
                while (avcodec_receive_frame(videoCodecCtx, decodedFrame) >= 0) {
                    QImage *image = reusableImage();
                    if (image && convertFrame(*image))
                        emit receiveImage(*image);
                    av_frame_unref(decodedFrame);
                }
            }
        }
        av_packet_unref(packet);
        QThread::msleep(1);
    }

    recordVideoFree();
    free();
    av_dict_free(&options);
    stopped = false;
    isPlay = false;
    logLine() << "stop ffmpeg thread";
}

void FFmpegThread::free()
{
    // The playback objects belong to the loop; nobody else may pull them away.
    if (isRunning() && QThread::currentThread() != this)
        return;
    {
        QMutexLocker lock(&recordMutex);
        sourceStream = nullptr;
    }
    sws_freeContext(swsCtx);
    swsCtx = nullptr;
    av_packet_free(&packet);
    av_packet_free(&recordPacket);
    av_frame_free(&decodedFrame);
    avcodec_free_context(&videoCodecCtx);
    avcodec_free_context(&audioCodecCtx);
    videoDecoder = nullptr;
    audioDecoder = nullptr;
    avformat_close_input(&formatCtx);
    av_dict_free(&options);
    videoStreamIndex = -1;
    audioStreamIndex = -1;
}

bool FFmpegThread::recordVideoInit()
{
    QMutexLocker lock(&recordMutex);
    return startRecordingLocked();
}

bool FFmpegThread::startRecordingLocked()
{
    if (!sourceStream || outputCtx)
        return true;
    recordFileName = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                     + QStringLiteral("/CorvanthelGroundStation/video/")
                     + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"))
                     + QStringLiteral(".mp4");
    const QByteArray fileName = recordFileName.toUtf8();
    recordStarted = false;
    recordedPackets = 0;
    headerWritten = false;
    if (avformat_alloc_output_context2(&outputCtx, nullptr, nullptr, fileName.constData()) < 0 || !outputCtx)
        return failRecording("Cannot alloc output file context.\n");
    if (avio_open(&outputCtx->pb, fileName.constData(), AVIO_FLAG_READ_WRITE) < 0)
        return failRecording("output file open failed.\n");
    outStream = avformat_new_stream(outputCtx, nullptr);
    if (!outStream)
        return failRecording("Failed allocating output stream.\n");
    outStream->time_base = AVRational{1, 90000};
    if (avcodec_parameters_copy(outStream->codecpar, sourceStream->codecpar) < 0)
        return failRecording("Cannot copy codec para.\n");
    av_dump_format(outputCtx, 0, fileName.constData(), 1);
    if (avformat_write_header(outputCtx, nullptr) < 0)
        return failRecording("Cannot write header to file.\n");
    headerWritten = true;
    return true;
}

bool FFmpegThread::failRecording(const char *message)
{
    printf("%s", message);
    fflush(stdout);
    const bool fileOpened = outputCtx && outputCtx->pb;
    closeRecording();
    if (fileOpened)
        QFile::remove(recordFileName);
    isRecord = false;
    emit recordingFailed(QString::fromUtf8(message).trimmed() + QStringLiteral(": ") + recordFileName);
    return false;
}

void FFmpegThread::closeRecording()
{
    if (!outputCtx)
        return;
    if (headerWritten)
        av_write_trailer(outputCtx);
    if (!(outputCtx->oformat->flags & AVFMT_NOFILE))
        avio_closep(&outputCtx->pb);
    avformat_free_context(outputCtx);
    outputCtx = nullptr;
    outStream = nullptr;
    headerWritten = false;
}

// Called by the loop for every video packet, before decoding, so packets
// that yield no picture are recorded too.
bool FFmpegThread::recordVideoRun()
{
    // The packet belongs to the loop; from any other thread there is none to write.
    if (QThread::currentThread() != this)
        return false;
    QMutexLocker lock(&recordMutex);
    if (!isRecord || !packet)
        return true;
    if (!outputCtx && !startRecordingLocked())
        return true;  // already reported as a failed start
    // A file starts on a keyframe so that it plays from its first frame, and
    // on one with a decoding time: with B-frames the first packets of a
    // session have none until the demuxer has seen the reordering.
    if (!recordStarted) {
        if (!(packet->flags & AV_PKT_FLAG_KEY) || packet->dts == AV_NOPTS_VALUE)
            return true;
        recordStarted = true;
        recordStartDts = packet->dts;
        recordLastDts = AV_NOPTS_VALUE;
    }
    if (av_packet_ref(recordPacket, packet) < 0)
        return false;
    recordPacket->stream_index = outStream->index;
    // The muxer needs increasing decoding times and a presentation time on
    // every packet; a packet missing them follows the previous one.
    int64_t dts = recordPacket->dts != AV_NOPTS_VALUE ? recordPacket->dts - recordStartDts : AV_NOPTS_VALUE;
    if (recordLastDts != AV_NOPTS_VALUE && (dts == AV_NOPTS_VALUE || dts <= recordLastDts))
        dts = recordLastDts + 1;
    int64_t pts = recordPacket->pts != AV_NOPTS_VALUE ? recordPacket->pts - recordStartDts : dts;
    recordPacket->dts = dts;
    recordPacket->pts = std::max(pts, dts);
    recordLastDts = dts;
    recordPacket->pos = -1;
    av_packet_rescale_ts(recordPacket, sourceStream->time_base, outStream->time_base);
    // The muxer takes the reference in every case.
    if (av_interleaved_write_frame(outputCtx, recordPacket) < 0) {
        printf("Error muxing packet\n");
        fflush(stdout);
        return false;
    }
    ++recordedPackets;
    return true;
}

void FFmpegThread::recordVideoFree()
{
    QMutexLocker lock(&recordMutex);
    closeRecording();
}

void FFmpegThread::play()
{
    isPlay = true;
}

void FFmpegThread::pause()
{
    if (isRunning()) {
        stopped = true;
        wait(500);
    }
}

void FFmpegThread::next() {}

void FFmpegThread::stop()
{
    stopped = true;
}

bool FFmpegThread::recordVideo(bool isRecordVideo)
{
    if (isRecordVideo) {
        if (!recordVideoInit())
            return false;
        isRecord = true;
        return true;
    }
    isRecord = false;
    QThread::msleep(1);
    recordVideoFree();
    return true;
}
