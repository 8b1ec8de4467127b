#pragma once

#include <QByteArray>
#include <QColor>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A Python tile server on 127.0.0.1 (tileserver.py) started for one test or
// benchmark and stopped with it.
class TileServer
{
public:
    // Its JPEG tiles are of one colour.
    explicit TileServer(const QColor &jpegColor = Qt::red);
    ~TileServer();

    bool start(const QStringList &extraArguments = {});
    // Ends the server at once, as a server that goes away mid-browse.
    void stop();
    QString baseUrl() const;
    int requestCount() const;
    QByteArray jpeg() const { return jpegBytes; }
    QByteArray png() const { return pngBytes; }

private:
    QTemporaryDir dir;
    QProcess process;
    int port = 0;
    QByteArray jpegBytes;
    QByteArray pngBytes;
};

// A tile server that takes connections and never answers: a loopback socket
// that listens and never accepts or reads. The kernel completes the first
// handshakes into its backlog; later connection attempts wait unanswered.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    bool isListening() const { return port != 0; }
    QString baseUrl() const;

private:
    int fd = -1;
    quint16 port = 0;
};

// A 256 by 256 tile of one colour in that image format ("JPG", "PNG").
QByteArray encodedTile(const char *format, const QColor &color);

// Points the station's tile downloads at `url` through the settings of the
// data folder under the current HOME.
void setTileServerOverride(const QString &url);
