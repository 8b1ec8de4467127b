// What reaches the wire when gimbal commands are offered faster than one per 200 ms.

#include "gimbalratelimiter.h"

#include <QtTest>

namespace {

// A command told apart by its yaw rate.
GimbalControl command(int yaw)
{
    GimbalControl c;
    c.mode = 1;
    c.rates = {0, 0, float(yaw)};
    return c;
}

// Offers "<time>:<yaw>" in order; before each offer, and once at the end
// ("<time>:" alone), lets out what is due, as the timer would when it fires at
// the release time. Returns "<time>:<yaw>" for each command sent.
QString wire(const QString &offers)
{
    GimbalRateLimiter limiter;
    QStringList sent;
    auto releaseUpTo = [&](int64_t until) {
        while (const std::optional<int64_t> at = limiter.releaseTime()) {
            if (*at > until)
                break;
            if (const std::optional<GimbalControl> due = limiter.release(*at))
                sent << QStringLiteral("%1:%2").arg(*at).arg(double(due->rates[2]));
        }
    };
    for (const QString &offer : offers.split(' ', Qt::SkipEmptyParts)) {
        const int64_t now = offer.section(':', 0, 0).toLongLong();
        releaseUpTo(now);
        const QString yaw = offer.section(':', 1);
        if (yaw.isEmpty())
            continue;
        if (const std::optional<GimbalControl> out = limiter.offer(command(yaw.toInt()), now))
            sent << QStringLiteral("%1:%2").arg(now).arg(double(out->rates[2]));
    }
    return sent.join(' ');
}

}  // namespace

class TestGimbalRateLimiter : public QObject
{
    Q_OBJECT
private slots:
    void wire_data();
    void wire();
    void nothingWaitsWhenFree();
};

void TestGimbalRateLimiter::wire_data()
{
    QTest::addColumn<QString>("offers");
    QTest::addColumn<QString>("sent");
    QTest::newRow("the first command goes at once") << "1000:1" << "1000:1";
    QTest::newRow("spaced commands go at once") << "0:1 200:2 450:3" << "0:1 200:2 450:3";
    QTest::newRow("a drag: the latest move of each 200 ms goes")
        << "0:1 20:2 40:3 180:4 210:5 230:6 500:" << "0:1 200:4 400:6";
    QTest::newRow("the stop of a release replaces a waiting drive") << "0:1 50:2 60:0 300:" << "0:1 200:0";
    QTest::newRow("after a quiet spell the next goes at once") << "0:1 100:2 700:3" << "0:1 200:2 700:3";
    QTest::newRow("one that comes just before its slot still waits for it") << "0:1 199:2 250:" << "0:1 200:2";
    QTest::newRow("a released command also keeps the next one 200 ms away") << "0:1 50:2 260:3 600:" << "0:1 200:2 400:3";
}

void TestGimbalRateLimiter::wire()
{
    QFETCH(QString, offers);
    QFETCH(QString, sent);
    QCOMPARE(::wire(offers), sent);
}

// Once the wire is free a waiting command is not left behind, and a release
// before its time lets nothing out.
void TestGimbalRateLimiter::nothingWaitsWhenFree()
{
    GimbalRateLimiter limiter;
    QVERIFY(limiter.offer(command(1), 0));
    QVERIFY(!limiter.offer(command(2), 10));
    QCOMPARE(limiter.releaseTime(), std::optional<int64_t>(200));
    QVERIFY(!limiter.release(199));
    QCOMPARE(limiter.release(200)->rates[2], 2.0f);
    QVERIFY(!limiter.releaseTime());
    QVERIFY(!limiter.release(1000));
    // A late offer supersedes what waits and goes at once.
    QVERIFY(!limiter.offer(command(3), 300));
    QCOMPARE(limiter.offer(command(4), 450)->rates[2], 4.0f);
    QVERIFY(!limiter.releaseTime());
}

QTEST_APPLESS_MAIN(TestGimbalRateLimiter)
#include "tst_gimbalratelimiter.moc"
