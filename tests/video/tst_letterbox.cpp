// Letterbox arithmetic of the video widget, its overlay and the selection label.

#include "letterbox.h"

#include <QtTest>

class TestLetterbox : public QObject
{
    Q_OBJECT
private slots:
    void shownRect_data();
    void shownRect();
    void widgetToFrame_data();
    void widgetToFrame();
    void onPicture_data();
    void onPicture();
    void labelFit();
};

// 800 x 600 over 1280 x 720 scales by 0.625 to 800 x 450, leaving (600-450)/2 = 75 above and
// below; 800 x 400 scales by 400/720 to 711.1 wide, placed at (800-711.1)/2 = 44.4, expected as 44
// and 711.
void TestLetterbox::shownRect_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("bars above and below") << QSize(800, 600) << QSize(1280, 720) << QRect(0, 75, 800, 450);
    QTest::newRow("bars left and right") << QSize(800, 400) << QSize(1280, 720) << QRect(44, 0, 711, 400);
    QTest::newRow("equal ratios") << QSize(640, 360) << QSize(1280, 720) << QRect(0, 0, 640, 360);
    // Either size being zero gives an empty rect instead of a division by zero.
    QTest::newRow("no video size yet") << QSize(640, 360) << QSize(0, 0) << QRect();
    QTest::newRow("widget not laid out") << QSize(0, 0) << QSize(1280, 720) << QRect();
}

void TestLetterbox::shownRect()
{
    QFETCH(QSize, widget);
    QFETCH(QSize, video);
    QFETCH(QRect, rect);
    QCOMPARE(letterbox::shownRect(widget.width(), widget.height(), video.width(), video.height()), rect);
}

// 640 x 480 over 1280 x 720 shows the picture from row 60 at two frame pixels per widget pixel;
// bar points map outside the frame without clamping, so row 30 gives (30-60)*2 = -60 and row 450
// gives 780.
void TestLetterbox::widgetToFrame_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("frame");
    // A 1280 x 720 frame.
    QTest::newRow("centre, bars above and below") << QSize(640, 480) << QPoint(320, 240) << QPoint(640, 360);
    QTest::newRow("in the top bar") << QSize(640, 480) << QPoint(320, 30) << QPoint(640, -60);
    QTest::newRow("in the bottom bar") << QSize(640, 480) << QPoint(320, 450) << QPoint(640, 780);
    QTest::newRow("bars left and right") << QSize(1280, 1080) << QPoint(640, 540) << QPoint(640, 360);
    // 1000 x 360 halves the frame to 640 wide with bars of 180, so x 100 gives (100-180)*2 = -160.
    QTest::newRow("left bar") << QSize(1000, 360) << QPoint(100, 0) << QPoint(-160, 0);
    // A widget of zero size maps every point to the origin.
    QTest::newRow("overlay not laid out") << QSize(0, 0) << QPoint(5, 5) << QPoint(0, 0);
}

void TestLetterbox::widgetToFrame()
{
    QFETCH(QSize, widget);
    QFETCH(QPoint, point);
    QFETCH(QPoint, frame);
    QCOMPARE(letterbox::widgetToFrame(point, widget.width(), widget.height(), 1280, 720), frame);
}

// Rows probe both sides of each picture edge: the first picture row or column counts as on the
// picture, and the first bar row or column past the end does not.
void TestLetterbox::onPicture_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("on");
    // A 1280 x 720 frame; 640 x 480 has bars of 60 above and below, 1000 x 360
    // bars of 180 left and right.
    QTest::newRow("centre") << QSize(640, 480) << QPoint(320, 240) << true;
    QTest::newRow("last row of the top bar") << QSize(640, 480) << QPoint(320, 59) << false;
    QTest::newRow("first picture row") << QSize(640, 480) << QPoint(0, 60) << true;
    QTest::newRow("last picture row") << QSize(640, 480) << QPoint(639, 419) << true;
    QTest::newRow("first row of the bottom bar") << QSize(640, 480) << QPoint(320, 420) << false;
    QTest::newRow("left bar") << QSize(1000, 360) << QPoint(179, 100) << false;
    QTest::newRow("first picture column") << QSize(1000, 360) << QPoint(180, 100) << true;
    QTest::newRow("last picture column") << QSize(1000, 360) << QPoint(819, 100) << true;
    QTest::newRow("right bar") << QSize(1000, 360) << QPoint(820, 100) << false;
    QTest::newRow("left of the widget") << QSize(640, 360) << QPoint(-1, 100) << false;
    QTest::newRow("overlay not laid out") << QSize(0, 0) << QPoint(0, 0) << false;
}

void TestLetterbox::onPicture()
{
    QFETCH(QSize, widget);
    QFETCH(QPoint, point);
    QFETCH(bool, on);
    QCOMPARE(letterbox::onPicture(point, widget.width(), widget.height(), 1280, 720), on);
}

void TestLetterbox::labelFit()
{
    const letterbox::Fit side = letterbox::fit(1280, 720, 640, 480);
    QVERIFY(side.valid);
    QVERIFY(!side.fillsWidth);
    QCOMPARE(side.scale, 1.5);
    QCOMPARE(QSize(side.shownWidth, side.shownHeight), QSize(960, 720));
    QCOMPARE(side.bar, 160.0);
    QCOMPARE(QVector<int>({side.left, side.right, side.top}), QVector<int>({160, 1120, 0}));

    // 800 x 800 fills the width at 800/640 = 1.25, giving 800 x 600 with bars of 100 above and
    // below.
    const letterbox::Fit top = letterbox::fit(800, 800, 640, 480);
    QVERIFY(top.fillsWidth);
    QCOMPARE(top.scale, 1.25);
    QCOMPARE(QSize(top.shownWidth, top.shownHeight), QSize(800, 600));
    QCOMPARE(top.bar, 100.0);
    QCOMPARE(top.top, 100);

    QVERIFY(!letterbox::fit(0, 0, 640, 480).valid);
}

// Runs without an application object, since only the arithmetic is exercised.
QTEST_APPLESS_MAIN(TestLetterbox)
#include "tst_letterbox.moc"
