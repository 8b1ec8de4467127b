/*
 * Shows the pictures from its own FFmpegThread inside a letterboxed rectangle and watches the
 * playing stream for stalls. Each picture reaches updateImage, which also reports it to the
 * StreamWatch. A 100 ms timer asks the watch whether pictures have stopped, and applyWatch turns
 * each answer into a repaint and a signal. The thread's size signal sets the video size, from
 * which updateRect derives imageRect. open arms the watch and starts the loop; pause, close and
 * the destructor disarm it and ask the loop to stop.
 */
#include "ffmpegwidget.h"

#include "ffmpegthread.h"
#include "letterbox.h"
#include "stallnotice.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTimer>

FFmpegWidget::FFmpegWidget(QWidget *parent) : QWidget(parent), ffmpegThread(new FFmpegThread(this))
{
    // The thread object lives on the GUI thread but emits from its own loop, so these connections
    // are queued and the slots run on the GUI thread.
    connect(ffmpegThread, &FFmpegThread::receiveImage, this, &FFmpegWidget::updateImage);
    connect(ffmpegThread, &FFmpegThread::receiveImageSize, this, &FFmpegWidget::setSize);
    connect(ffmpegThread, &FFmpegThread::receiveImageSize, this, &FFmpegWidget::receiveImageSize);
    connect(ffmpegThread, &FFmpegThread::recordingFailed, this, &FFmpegWidget::onRecordingFailed);
    // The thread scales pictures to this size, so it must know the size before the first picture
    // arrives.
    ffmpegThread->setShownSize(size());
    clock.start();
    watchTimer.setInterval(100);
    // The clock gives the watch one time base for picture arrivals and for checks.
    connect(&watchTimer, &QTimer::timeout, this, [this] { applyWatch(watch.checkAt(clock.elapsed())); });
}

void FFmpegWidget::applyWatch(StreamWatch::Change change)
{
    // Every change except None repaints, because paintEvent draws the stall notice from
    // watch.isStalled().
    switch (change) {
    case StreamWatch::Stalled:
        update();
        emit streamStalled();
        break;
    case StreamWatch::Resumed:
        update();
        emit streamResumed();
        break;
    case StreamWatch::Cleared:
        update();
        break;
    case StreamWatch::None:
        break;
    }
}

FFmpegWidget::~FFmpegWidget()
{
    stopThread();
    // wait(500) in stopThread can time out while the loop is still blocked in FFmpeg.
    if (ffmpegThread->isRunning()) {
        // The loop has not ended within the wait: it must outlive the widget,
        // so it leaves the widget's children and deletes itself when done.
        ffmpegThread->disconnect(this);
        ffmpegThread->setParent(nullptr);
        connect(ffmpegThread, &QThread::finished, ffmpegThread, &QObject::deleteLater);
        // If the loop ended between the wait and the connect, finished has already been emitted,
        // so deletion is scheduled directly.
        if (ffmpegThread->isFinished())
            ffmpegThread->deleteLater();
    }
}

void FFmpegWidget::stopThread()
{
    // A stream the operator stopped is not stalled.
    watchTimer.stop();
    applyWatch(watch.disarm());
    if (ffmpegThread->isRunning()) {
        ffmpegThread->stopped = true;
        ffmpegThread->wait(500);
    }
}

void FFmpegWidget::updateRect()
{
    // Until the thread reports a size, imageRect keeps its previous value.
    if (videoWidth == 0 || videoHeight == 0)
        return;
    imageRect = letterbox::shownRect(width(), height(), videoWidth, videoHeight);
}

void FFmpegWidget::setSize(int width, int height)
{
    videoWidth = width;
    videoHeight = height;
    updateRect();
}

void FFmpegWidget::resizeEvent(QResizeEvent *)
{
    ffmpegThread->setShownSize(size());
    updateRect();
}

// The decode thread scales each picture to the shown rectangle; only a
// picture made for an earlier size (just after a resize) is scaled here.
void FFmpegWidget::updateImage(const QImage &frame)
{
    applyWatch(watch.pictureAt(clock.elapsed()));
    // With no rectangle to draw into, the old picture is dropped, so nothing is painted for it.
    if (imageRect.isEmpty())
        image = QImage();
    else if (frame.size() == imageRect.size())
        image = frame;
    else
        image = frame.scaled(imageRect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    update();
}

void FFmpegWidget::paintEvent(QPaintEvent *)
{
    // When there is no picture and no stall notice, no painter is created at all.
    if (image.isNull() && !watch.isStalled())
        return;
    QPainter painter(this);
    if (!image.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width(), height()), 10.0, 10.0);
        painter.setClipPath(clip);
        painter.drawImage(imageRect, image);
    }
    if (watch.isStalled())
        paintStallNotice(painter, rect());
}

void FFmpegWidget::setUrl(const QString &url)
{
    ffmpegThread->setUrl(url);
}

void FFmpegWidget::open()
{
    // The flag is set before start() so that the loop's first pass opens the source. If the thread
    // is already running, start() does nothing and the loop reopens on the flag.
    ffmpegThread->isPlay = true;
    ffmpegThread->start();
    applyWatch(watch.arm(clock.elapsed()));
    watchTimer.start();
}

void FFmpegWidget::pause()
{
    stopThread();
}

void FFmpegWidget::next() {}

void FFmpegWidget::close()
{
    stopThread();
    QTimer::singleShot(1, this, &FFmpegWidget::clear);
}

void FFmpegWidget::clear()
{
    image = QImage();
    update();
}

void FFmpegWidget::screenshot()
{
    // A screenshot needs both a picture and the stream's size.
    if (image.isNull() || videoWidth <= 0 || videoHeight <= 0)
        return;
    const QString fileName = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             + QStringLiteral("/CorvanthelGroundStation/image/")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"))
                             + QStringLiteral(".png");
    // The shown picture is scaled back to the stream's own pixel size, so the PNG has the source
    // resolution.
    image.scaled(videoWidth, videoHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(fileName, "PNG", -1);
}

void FFmpegWidget::recordVideo()
{
    // Only a checkable button that sends this slot drives recording, since its checked state is
    // the on/off request.
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button)
        return;
    recordButton = button;
    ffmpegThread->recordVideo(button->isChecked());
    // The button stays disabled for 1 s after each toggle. The QPointer guard skips re-enabling it
    // if the button is deleted in the meantime.
    button->setEnabled(false);
    QTimer::singleShot(1000, this, [guard = QPointer<QAbstractButton>(button)] {
        if (guard)
            guard->setEnabled(true);
    });
}

void FFmpegWidget::onRecordingFailed(const QString &message)
{
    // The thread's flag is cleared here as well, and the remembered button is unchecked so that it
    // matches.
    ffmpegThread->isRecord = false;
    if (recordButton)
        recordButton->setChecked(false);
    emit recordingFailed(message);
}
