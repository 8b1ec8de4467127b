#pragma once
// Shows the pictures of its own FFmpegThread letterboxed with rounded
// corners; takes PNG screenshots and switches the MP4 recording.

#include "streamwatch.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class FFmpegThread;
class QAbstractButton;

class FFmpegWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FFmpegWidget(QWidget *parent = nullptr);
    ~FFmpegWidget() override;

    FFmpegThread *thread() const { return ffmpegThread; }
    QRect shownRect() const { return imageRect; }
    bool hasImage() const { return !image.isNull(); }
    // The picture as it is painted into shownRect().
    const QImage &shownImage() const { return image; }
    // A playing stream has delivered no picture for 3 s ("视频中断" shows).
    bool isStreamStalled() const { return watch.isStalled(); }

signals:
    void receiveImageSize(int width, int height);
    // A recording could not start; the record box has been unchecked.
    void recordingFailed(const QString &message);
    // The playing stream stopped delivering pictures, or they came back.
    void streamStalled();
    void streamResumed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void updateImage(const QImage &image);
    void setSize(int width, int height);
    void onRecordingFailed(const QString &message);

public slots:
    void setUrl(const QString &url);
    void open();
    void pause();
    void next();
    void close();
    void clear();
    void screenshot();
    void recordVideo();

private:
    void updateRect();
    void stopThread();
    void applyWatch(StreamWatch::Change change);

    FFmpegThread *ffmpegThread;
    QImage image;
    int videoWidth = 0;
    int videoHeight = 0;
    QRect imageRect;
    QPointer<QAbstractButton> recordButton;
    // Watches a playing stream for pictures; checked while it plays.
    StreamWatch watch;
    QElapsedTimer clock;
    QTimer watchTimer;
};
