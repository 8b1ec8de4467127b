#include "ffmpegthread.h"

#include "accessunitassembler.h"
#include "letterbox.h"
#include "pictureconverter.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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

// True when every video stream of an RTSP source is H.264.
bool isRtspH264(const AVFormatContext *ctx)
{
    if (std::strcmp(ctx->iformat->name, "rtsp") != 0)
        return false;
    bool video = false;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVCodecParameters *par = ctx->streams[i]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if (par->codec_id != AV_CODEC_ID_H264)
            return false;
        video = true;
    }
    return video;
}

QMutex &libraryMutex()
{
    static QMutex mutex;
    return mutex;
}
bool libraryInitialised = false;

}  // namespace

FFmpegThread::FFmpegThread(QObject *parent) : QThread(parent), converter(std::make_unique<PictureConverter>())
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

    // H.264 over RTSP skips the demuxer's frame parser, which would hold each
    // picture until the next one begins (see AccessUnitAssembler).
    const bool piecewise = isRtspH264(formatCtx);
    std::vector<AVDictionary *> probeOptions(formatCtx->nb_streams, nullptr);
    if (piecewise) {
        formatCtx->flags |= AVFMT_FLAG_NOPARSE;
        // Probing decodes single pieces, which the decoder rightly complains about.
        for (AVDictionary *&streamOptions : probeOptions)
            av_dict_set(&streamOptions, "log_level_offset", "32", 0);
    }
    ret = avformat_find_stream_info(formatCtx, probeOptions.empty() ? nullptr : probeOptions.data());
    for (AVDictionary *&streamOptions : probeOptions)
        av_dict_free(&streamOptions);
    if (ret < 0) {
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
    if (piecewise)
        videoCodecCtx->flags2 |= AV_CODEC_FLAG2_CHUNKS;  // a picture ends when its last slice is in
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
    piecePacket = av_packet_alloc();
    decodedFrame = av_frame_alloc();
    if (piecewise)
        openPiecewise(videoStream);
    {
        QMutexLocker lock(&recordMutex);
        sourceStream = videoStream;
    }
    return true;
}

void FFmpegThread::openPiecewise(AVStream *videoStream)
{
    // The assembler gives the times; the demuxer must not guess any for pieces.
    formatCtx->flags |= AVFMT_FLAG_NOFILLIN;
    assembler = std::make_unique<AccessUnitAssembler>(
        [this](const uint8_t *data, size_t size, int64_t pts) {
            // The decoder copies what it is given; the packet only points at it.
            piecePacket->data = const_cast<uint8_t *>(data);
            piecePacket->size = int(size);
            piecePacket->pts = pts;
            piecePacket->dts = AV_NOPTS_VALUE;
            decodeAndShow(piecePacket);
        },
        [this](AccessUnitAssembler::AccessUnit &&unit) {
            writeAccessUnit(std::move(unit.data), unit.pts, unit.dts);
        });
    assembler->setReorderDepth(videoStream->codecpar->video_delay);
    // One frame interval, as the demuxer fills it in for parsed frames.
    const AVRational rate = videoStream->r_frame_rate.num > 0 ? videoStream->r_frame_rate : videoStream->avg_frame_rate;
    frameDuration = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), videoStream->time_base) : 0;
    keyframeParser = av_parser_init(AV_CODEC_ID_H264);
    keyframeParserCtx = avcodec_alloc_context3(nullptr);
    if (keyframeParser && keyframeParserCtx) {
        keyframeParser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        avcodec_parameters_to_context(keyframeParserCtx, videoStream->codecpar);
    }
}

// An access unit rebuilt from pieces, timed and marked as the demuxer's parser
// would have handed it over.
void FFmpegThread::writeAccessUnit(std::vector<uint8_t> &&data, int64_t pts, int64_t dts)
{
    if (!isRecord || data.empty() || data.size() > size_t(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return;
    AVPacket *unit = av_packet_alloc();
    if (!unit || av_new_packet(unit, int(data.size())) < 0) {
        av_packet_free(&unit);
        return;
    }
    std::copy(data.begin(), data.end(), unit->data);
    unit->pts = pts;
    unit->dts = dts == AccessUnitAssembler::noTime ? AV_NOPTS_VALUE : dts;
    unit->stream_index = videoStreamIndex;
    unit->duration = frameDuration;
    if (keyframeParser && keyframeParserCtx) {
        uint8_t *out = nullptr;
        int outSize = 0;
        av_parser_parse2(keyframeParser, keyframeParserCtx, &out, &outSize, unit->data, unit->size, unit->pts,
                         unit->dts, 0);
        if (keyframeParser->key_frame == 1
            || (keyframeParser->key_frame == -1 && keyframeParser->pict_type == AV_PICTURE_TYPE_I))
            unit->flags |= AV_PKT_FLAG_KEY;
    }
    writeToRecording(unit);
    av_packet_free(&unit);
}

void FFmpegThread::setShownSize(QSize size)
{
    shownWidth = size.width();
    shownHeight = size.height();
}

// The part of the widget the video fills, or the video's own size while the
// widget has none.
QSize FFmpegThread::pictureSize() const
{
    const QRect shown = letterbox::shownRect(shownWidth, shownHeight, videoWidth, videoHeight);
    return shown.isEmpty() ? QSize(videoWidth, videoHeight) : shown.size();
}

void FFmpegThread::decodeAndShow(const AVPacket *input)
{
    if (avcodec_send_packet(videoCodecCtx, input) < 0)
        return;
    while (avcodec_receive_frame(videoCodecCtx, decodedFrame) >= 0) {
        const QImage picture = converter->convert(decodedFrame, pictureSize());
        if (!picture.isNull())
            emit receiveImage(picture);
        av_frame_unref(decodedFrame);
    }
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
            reconnect();
            continue;
        }
        if (packet->stream_index == videoStreamIndex) {
            if (assembler) {
                assembler->push(packet->data, size_t(packet->size), packet->pts);
            } else {
                recordVideoRun();
                decodeAndShow(packet);
            }
        }
        av_packet_unref(packet);
    }

    if (assembler)
        assembler->flush();
    recordVideoFree();
    free();
    av_dict_free(&options);
    stopped = false;
    isPlay = false;
    logLine() << "stop ffmpeg thread";
}

// The stream was lost (the server went, the connection broke, or nothing came
// for the socket time-out): open it again at once, then after 2, 4 and every
// 8 s, until it plays or the owner asks for something else. The widget keeps
// the last picture meanwhile.
void FFmpegThread::reconnect()
{
    logLine() << "stream lost, opening it again";
    for (int attempt = 0; !stopped && !isPlay; ++attempt) {
        if (attempt > 0 && !waitFor(std::min(8000, 1000 << attempt)))
            return;
        if (assembler)
            assembler->flush();
        recordVideoFree();
        free();
        if (init())
            return;
    }
}

// False when a stop or play request came first.
bool FFmpegThread::waitFor(int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (stopped || isPlay)
            return false;
        QThread::msleep(50);
    }
    return !stopped && !isPlay;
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
    converter->reset();
    av_packet_free(&packet);
    av_packet_free(&recordPacket);
    av_packet_free(&piecePacket);
    av_frame_free(&decodedFrame);
    assembler.reset();
    av_parser_close(keyframeParser);
    keyframeParser = nullptr;
    avcodec_free_context(&keyframeParserCtx);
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
    return writeToRecording(packet);
}

bool FFmpegThread::writeToRecording(const AVPacket *input)
{
    QMutexLocker lock(&recordMutex);
    if (!isRecord || !input)
        return true;
    if (!outputCtx && !startRecordingLocked())
        return true;  // already reported as a failed start
    // A file starts on a keyframe so that it plays from its first frame, and
    // on one with a decoding time: with B-frames the first packets of a
    // session have none until the demuxer has seen the reordering.
    if (!recordStarted) {
        if (!(input->flags & AV_PKT_FLAG_KEY) || input->dts == AV_NOPTS_VALUE)
            return true;
        recordStarted = true;
        recordStartDts = input->dts;
        recordLastDts = AV_NOPTS_VALUE;
    }
    if (av_packet_ref(recordPacket, input) < 0)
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
