/*
 * Tests MapDownload against a local TileServer whose columns each answer in their own way: a good
 * image, an error status, an HTML page, a redirect, a cut body, an empty body or a PNG. download
 * fetches a column and row range at one zoom, saves each tile as zoom/column/row.jpg under a
 * folder, and emits finsh once per tile with its folder, file name, zoom, elapsed milliseconds and
 * an error flag. Every check reads the spy right after download returns, so these tests rely on
 * all of a range's finsh signals arriving during the call. init points the tile server override at
 * the local server and gives each test and data row a tile folder of its own, so files left by
 * other tests do not count.
 */
#include "mapdownload.h"
#include "mapserviceconfig.h"
#include "tileserver.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

class TstMapDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void outcomes_data();
    void outcomes();
    void rangeOrderAndEmptyRange();
    void existingTiles();
    void stopAndStart();
    void stopDuringRange();
    void unusablePaths();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void addresses();

private:
    // Started once in initTestCase and shared by all tests. Its requestCount keeps growing across
    // tests, so each test compares against a value read before its call.
    TileServer server;
    QString tiles;
};

void TstMapDownload::initTestCase()
{
    QVERIFY(server.start());
}

void TstMapDownload::init()
{
    setTileServerOverride(server.baseUrl());
    // A hash of the data tag is appended instead of the tag itself, so every data row still gets
    // its own folder under a plain numeric name.
    tiles = QDir::homePath() + QStringLiteral("/tiles-") + QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        tiles += QLatin1Char('-') + QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())));
}

static QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which never equals either server image.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TstMapDownload::outcomes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("stored");
    // What the operator is told about a failed tile.
    QTest::addColumn<QString>("reason");
    // column selects how the server answers for that column, stored names the server image that
    // must end up on disk, and reason is the expected lastFailure text, empty when the tile
    // succeeds. A followed redirect counts as success, and a PNG body is saved unchanged under its
    // .jpg name.
    QTest::newRow("jpeg") << 1 << false << "jpeg" << "";
    QTest::newRow("404") << 2 << true << "" << "HTTP 404";
    QTest::newRow("html with 200") << 3 << true << "" << "服务器返回的不是完整图片";
    QTest::newRow("redirect followed") << 4 << false << "jpeg" << "";
    QTest::newRow("cut mid-body") << 5 << true << "" << "连接被服务器关闭";
    QTest::newRow("empty body") << 6 << true << "" << "服务器返回空内容";
    QTest::newRow("png kept as .jpg") << 7 << false << "png" << "";
}

void TstMapDownload::outcomes()
{
    QFETCH(int, column);
    QFETCH(bool, error);
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    MapDownload downloader;
    QSignalSpy spy(&downloader, &MapDownload::finsh);
    // Column `column` to `column`, rows 7 to 7, at zoom 12: a single tile, so exactly one report
    // is expected.
    downloader.download(tiles, 0, 0, column, column, 7, 7, 12);
    QCOMPARE(spy.count(), 1);
    const QList<QVariant> report = spy.takeFirst();
    // In the report, argument 1 is the tile's folder with a trailing slash, 2 is the file name, 3
    // is the zoom and 5 is the error flag.
    QCOMPARE(report.at(1).toString(), QStringLiteral("%1/12/%2/").arg(tiles).arg(column));
    QCOMPARE(report.at(2).toString(), QStringLiteral("7.jpg"));
    QCOMPARE(report.at(3).toInt(), 12);
    QCOMPARE(report.at(5).toBool(), error);
    QCOMPARE(downloader.lastFailure(), reason);
    const QString file = QStringLiteral("%1/12/%2/7.jpg").arg(tiles).arg(column);
    // A failed tile leaves no file at all, neither an empty one nor a partial one.
    if (stored.isEmpty())
        QVERIFY(!QFile::exists(file));
    else
        QCOMPARE(fileBytes(file), stored == QLatin1String("png") ? server.png() : server.jpeg());
}

void TstMapDownload::rangeOrderAndEmptyRange()
{
    MapDownload downloader;
    QSignalSpy spy(&downloader, &MapDownload::finsh);
    const int before = server.requestCount();
    // The first call reverses the columns (11 to 10) and the second reverses the rows (21 to 20).
    // Neither sends a request nor emits finsh, unlike tileRangeCount, which accepts the corners in
    // either order.
    downloader.download(tiles, 0, 0, 11, 10, 20, 21, 15);
    downloader.download(tiles, 0, 0, 10, 11, 21, 20, 15);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(server.requestCount(), before);

    // A 2 by 2 range is walked column by column, with rows as the inner loop, as the expected
    // order shows.
    downloader.download(tiles, 0, 0, 10, 11, 20, 21, 15);
    QStringList order;
    for (const QList<QVariant> &report : qAsConst(spy)) {
        QVERIFY(!report.at(5).toBool());
        // section(-2, -2) takes the column from ".../15/10/", and the file name up to its dot
        // gives the row.
        order << report.at(1).toString().section(QLatin1Char('/'), -2, -2) + QLatin1Char(',')
                     + report.at(2).toString().section(QLatin1Char('.'), 0, 0);
    }
    QCOMPARE(order, QStringList({"10,20", "10,21", "11,20", "11,21"}));
    QVERIFY(QFile::exists(tiles + QStringLiteral("/15/11/21.jpg")));
}

void TstMapDownload::existingTiles()
{
    MapDownload downloader;
    QSignalSpy spy(&downloader, &MapDownload::finsh);
    // Three tiles of column 1 at zoom 9 are written by hand: a complete PNG in row 1, an empty
    // file in row 2 and half a JPEG in row 3.
    QVERIFY(QDir().mkpath(tiles + QStringLiteral("/9/1/")));
    const auto writeTile = [&](int row, const QByteArray &bytes) {
        QFile file(QStringLiteral("%1/9/1/%2.jpg").arg(tiles).arg(row));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    writeTile(1, server.png());
    writeTile(2, QByteArray());
    writeTile(3, server.jpeg().left(server.jpeg().size() / 2));

    int before = server.requestCount();
    // A complete tile already on disk is reported as a success without any request, and its bytes
    // stay as they were, even though it is a PNG.
    downloader.download(tiles, 0, 0, 1, 1, 1, 1, 9);
    QCOMPARE(server.requestCount(), before);
    QCOMPARE(spy.takeFirst().at(5).toBool(), false);
    QCOMPARE(fileBytes(tiles + QStringLiteral("/9/1/1.jpg")), server.png());

    // An empty or cut-off tile from an earlier run is fetched again.
    before = server.requestCount();
    // Rows 2 and 3 are requested once each and replaced by the server's JPEG.
    downloader.download(tiles, 0, 0, 1, 1, 2, 3, 9);
    QCOMPARE(server.requestCount(), before + 2);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(fileBytes(tiles + QStringLiteral("/9/1/2.jpg")), server.jpeg());
    QCOMPARE(fileBytes(tiles + QStringLiteral("/9/1/3.jpg")), server.jpeg());
}

void TstMapDownload::stopAndStart()
{
    MapDownload downloader;
    QSignalSpy spy(&downloader, &MapDownload::finsh);
    // After stop, download sends no request and emits nothing. Only the later start makes the same
    // call fetch the two tiles.
    downloader.stop();
    downloader.download(tiles, 0, 0, 1, 1, 1, 2, 10);
    QCOMPARE(spy.count(), 0);
    downloader.start();
    downloader.download(tiles, 0, 0, 1, 1, 1, 2, 10);
    QCOMPARE(spy.count(), 2);
}

void TstMapDownload::stopDuringRange()
{
    MapDownload downloader;
    QSignalSpy spy(&downloader, &MapDownload::finsh);
    // Stopping from the first tile's finsh ends a 3 by 3 range after one report and one request,
    // so stop takes effect between the tiles of a range that is already running.
    connect(&downloader, &MapDownload::finsh, &downloader, &MapDownload::stop);
    const int before = server.requestCount();
    downloader.download(tiles, 0, 0, 1, 3, 1, 3, 10);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(server.requestCount(), before + 1);
}

void TstMapDownload::unusablePaths()
{
    MapDownload downloader;
    QSignalSpy spy(&downloader, &MapDownload::finsh);
    const int before = server.requestCount();

    // An empty folder setting never writes at the root.
    downloader.download(QString(), 0, 0, 1, 1, 1, 1, 10);
    downloader.download(QStringLiteral("/"), 0, 0, 1, 1, 1, 1, 10);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!QFile::exists(QStringLiteral("/10/1/1.jpg")));

    // A tile name that is not a number is refused.
    downloader.downloadImage(server.baseUrl() + QStringLiteral("/?x=1"), tiles + QStringLiteral("/"),
                             QStringLiteral("../../escape.jpg"), 3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(5).toBool(), true);

    // A folder that cannot be created (a file stands in its way) is a failure.
    QVERIFY(QDir().mkpath(tiles));
    // A plain file named "10" sits where the zoom folder belongs, so the folder for zoom 10,
    // column 1 cannot be created.
    QFile blocker(tiles + QStringLiteral("/10"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    downloader.download(tiles, 0, 0, 1, 1, 1, 1, 10);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(5).toBool(), true);
    // None of the rejected cases above sent a request to the server.
    QCOMPARE(server.requestCount(), before);

    // An empty address does nothing at all.
    downloader.downloadImage(QString(), tiles + QStringLiteral("/x/"), QStringLiteral("1.jpg"), 3);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!QFile::exists(tiles + QStringLiteral("/x")));
}

void TstMapDownload::silentServerTimesOut_data()
{
    QTest::addColumn<bool>("accepts");
    // Takes the connection and never reads the request.
    QTest::newRow("accepts, never answers") << true;
    // Never takes the connection: once its backlog is full, connection
    // attempts wait unanswered as well.
    QTest::newRow("never accepts") << false;
}

// Every tile of a server that never answers ends as a time-out after the
// transfer timeout, and the range goes on to the next tile.
void TstMapDownload::silentServerTimesOut()
{
    QFETCH(bool, accepts);
    QTcpServer accepting;
    SilentServer neverAccepting;
    // Only the server used by this data row has to be listening.
    QVERIFY(accepts ? accepting.listen(QHostAddress::LocalHost) : neverAccepting.isListening());
    const QString silentUrl = accepts ? QStringLiteral("http://127.0.0.1:%1").arg(accepting.serverPort())
                                      : neverAccepting.baseUrl();
    setTileServerOverride(silentUrl);
    MapDownload downloader;
    QSignalSpy spy(&downloader, &MapDownload::finsh);
    // The three tiles each time out separately before the range moves on to the next one.
    downloader.download(tiles, 0, 0, 1, 1, 1, 3, 10);
    QCOMPARE(spy.count(), 3);
    for (const QList<QVariant> &report : qAsConst(spy)) {
        QCOMPARE(report.at(5).toBool(), true);
        // The transfer timeout is a coarse timer, which may fire up to 5 % early.
        QVERIFY2(report.at(4).toInt() >= 2850, qPrintable(report.at(4).toString()));
    }
    spy.clear();
    QCOMPARE(downloader.lastFailure(), QStringLiteral("连接超时"));
    QVERIFY(!QFile::exists(tiles + QStringLiteral("/10/1/1.jpg")));

    // A server that refuses connections says so, at once.
    QTcpServer closed;
    // Listening and then closing leaves a local port with nothing behind it, so connections to it
    // are refused at once.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    setTileServerOverride(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    downloader.download(tiles, 0, 0, 1, 1, 1, 1, 10);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(5).toBool(), true);
    // lastFailure now holds the refusal, replacing the earlier time-out, so it reflects the latest
    // failed tile.
    QCOMPARE(downloader.lastFailure(), QStringLiteral("连接被拒绝"));
}

void TstMapDownload::addresses()
{
    // With the override cleared, the addresses below come from the built-in servers.
    setTileServerOverride(QString());
    {
        MapDownload downloader;
        // The first two arguments choose the form of the address, and x, y and zoom fill in its
        // query. (0,0) is the street form with "pl", (0,2) the "sl" style, (1,1) a satellite form,
        // (3,0) a form with a tk token and (4,1) a form with lyrs. An unknown second argument (9)
        // gives an empty address. A negative x is passed through unchanged.
        const QString street = downloader.getUrl(0, 0, 6536, 1797, 15);
        QVERIFY2(street.startsWith(QLatin1String("http://"))
                     && street.endsWith(QLatin1String("?qt=tile&x=6536&y=1797&z=15&styles=pl")),
                 qPrintable(street));
        QVERIFY(downloader.getUrl(1, 1, 1, 2, 3).endsWith(QLatin1String("it/u=x=1;y=2;z=3;v=009;type=sate&fm=46")));
        QVERIFY(downloader.getUrl(0, 2, -3, 7, 15).endsWith(QLatin1String("?qt=tile&x=-3&y=7&z=15&styles=sl")));
        QVERIFY(downloader.getUrl(3, 0, 1, 2, 3).contains(QLatin1String("tk=9c4e0b7da18f3e62b5d0a9c47e1f8b23&x=1&y=2&l=3")));
        QVERIFY(downloader.getUrl(4, 1, 1, 2, 3).contains(QLatin1String("lyrs=s@167000000")));
        QVERIFY(downloader.getUrl(0, 9, 1, 2, 3).isEmpty());
        const QString traffic = downloader.getUrl(0, 4, 1, 2, 3);
        // The traffic address carries a time value, and the 3 ms sleep lets a second call produce
        // a different address, so the time is taken at each call.
        QThread::msleep(3);
        QVERIFY(traffic.contains(QLatin1String(":8002/traffic/TrafficTileService?x=1&y=2&level=3&time=")));
        QVERIFY(traffic != downloader.getUrl(0, 4, 1, 2, 3));

        // What the online page loads: every server of the layer, tile numbers left open.
        const QStringList streets = downloader.tileUrlTemplates(0, 0);
        QCOMPARE(streets.size(), 21);
        for (const QString &url : streets)
            QVERIFY2(url.startsWith(QLatin1String("http://"))
                         && url.endsWith(QLatin1String("?qt=tile&x={x}&y={y}&z={z}&styles=pl")), qPrintable(url));
        QCOMPARE(downloader.tileUrlTemplates(0, 1).size(), 16);
        QVERIFY(downloader.tileUrlTemplates(0, 1).first().endsWith(QLatin1String("it/u=x={x};y={y};z={z};v=009;type=sate&fm=46")));
        QVERIFY(downloader.tileUrlTemplates(0, 9).isEmpty());
    }
    // The token and the server come from the settings.
    QSettings settings(MapServiceConfig::configFile(), QSettings::IniFormat);
    // The token written to the settings replaces the built-in one in tk, and it is removed at the
    // end so later runs use the built-in token again.
    settings.setValue(QStringLiteral("MapService/TileToken"), QStringLiteral("0123456789abcdef0123456789abcdef"));
    settings.sync();
    // Port 9 on the loopback only serves as an address to check; nothing is fetched from it.
    setTileServerOverride(QStringLiteral("http://127.0.0.1:9"));
    MapDownload downloader;
    QVERIFY(downloader.getUrl(3, 1, 1, 2, 3).contains(QLatin1String("tk=0123456789abcdef0123456789abcdef&")));
    // With an override set, the street address takes the override's host and port and keeps the
    // tile numbers in its query.
    const QUrl street(downloader.getUrl(0, 0, 6536, 1797, 15));
    QCOMPARE(street.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(street.port(), 9);
    QVERIFY(street.query().endsWith(QLatin1String("x=6536&y=1797&z=15&styles=pl")));
    // Through the tile server of the settings, one address per path.
    QCOMPARE(downloader.tileUrlTemplates(0, 0),
             QStringList({QStringLiteral("http://127.0.0.1:9/tile/?qt=tile&x={x}&y={y}&z={z}&styles=pl"),
                          QStringLiteral("http://127.0.0.1:9/onlinelabel/?qt=tile&x={x}&y={y}&z={z}&styles=pl")}));
    settings.remove(QStringLiteral("MapService/TileToken"));
}

QTEST_GUILESS_MAIN(TstMapDownload)
#include "tst_mapdownload.moc"
