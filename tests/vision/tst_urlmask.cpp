#include "urlmask.h"

#include <QtTest>

class TestUrlMask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no credentials") << "rtsp://192.168.1.5:8554/live" << "rtsp://192.168.1.5:8554/live";
        QTest::newRow("user and password") << "rtsp://admin:secret@192.168.1.5/live" << "rtsp://***@192.168.1.5/live";
        QTest::newRow("user only") << "rtsp://admin@192.168.1.5" << "rtsp://***@192.168.1.5";
        QTest::newRow("password holding @") << "rtsp://admin:p@ss@10.0.0.1:554/x" << "rtsp://***@10.0.0.1:554/x";
        QTest::newRow("@ only in the path") << "rtsp://10.0.0.1/a@b" << "rtsp://10.0.0.1/a@b";
        QTest::newRow("inside a sentence, twice")
            << "from rtsp://u:p@h1/x to rtsps://v:q@h2 failed" << "from rtsp://***@h1/x to rtsps://***@h2 failed";
        QTest::newRow("empty") << "" << "";
    }

    void mask()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(maskUrlCredentials(text), logged);
    }
};

QTEST_APPLESS_MAIN(TestUrlMask)
#include "tst_urlmask.moc"
