// A translucent window shaped to what it paints: the region of painted
// pixels, and the window's shape following its painting.
#include "paintedshape.h"

#include <QPainter>
#include <QtTest>
#include <QWidget>

#include <functional>

namespace {

using Draw = std::function<void(QPainter &)>;

QImage drawn(const Draw &draw, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// A window that paints what the test tells it to.
class Painted : public QWidget
{
public:
    Draw draw = [](QPainter &) {};

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        draw(painter);
    }
};

}  // namespace

Q_DECLARE_METATYPE(Draw)

class TestPaintedShape : public QObject
{
    Q_OBJECT
private slots:
    void region_data()
    {
        QTest::addColumn<Draw>("draw");
        QTest::addColumn<int>("maxRects");
        QTest::newRow("nothing") << Draw([](QPainter &) {}) << 0;
        QTest::newRow("one pixel") << Draw([](QPainter &p) { p.fillRect(3, 4, 1, 1, Qt::white); }) << 1;
        QTest::newRow("solid block is one rectangle") << Draw([](QPainter &p) { p.fillRect(5, 6, 20, 10, Qt::red); }) << 1;
        QTest::newRow("faint pixels count") << Draw([](QPainter &p) { p.fillRect(0, 0, 40, 2, QColor(0, 0, 0, 1)); }) << 1;
        QTest::newRow("two blocks side by side") << Draw([](QPainter &p) {
            p.fillRect(0, 0, 5, 30, Qt::blue);
            p.fillRect(35, 0, 5, 30, Qt::blue);
        }) << 2;
        QTest::newRow("antialiased ring") << Draw([](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::white, 2));
            p.drawEllipse(QRectF(4.5, 3.5, 30, 22));
        }) << 200;
        QTest::newRow("text") << Draw([](QPainter &p) {
            p.setPen(Qt::white);
            p.drawText(2, 20, QStringLiteral("角度 0.00"));
        }) << 400;
        QTest::newRow("edges of the image") << Draw([](QPainter &p) {
            p.fillRect(0, 0, 1, 1, Qt::green);
            p.fillRect(39, 29, 1, 1, Qt::green);
        }) << 2;
    }

    // Exactly the pixels with alpha above zero, in few rectangles.
    void region()
    {
        QFETCH(Draw, draw);
        QFETCH(int, maxRects);
        const QImage image = drawn(draw);
        const QRegion region = PaintedShape::paintedRegion(image);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(region.contains(QPoint(x, y)) == (qAlpha(image.pixel(x, y)) > 0),
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        QVERIFY2(region.rectCount() <= maxRects, qPrintable(QString::number(region.rectCount())));
    }

    void windowFollowsItsPainting()
    {
        Painted window;
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        window.resize(60, 40);
        window.draw = [](QPainter &p) { p.fillRect(10, 5, 20, 8, Qt::white); };
        PaintedShape::keep(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.mask(), QRegion(10, 5, 20, 8));

        window.draw = [](QPainter &p) { p.fillRect(0, 30, 60, 10, Qt::white); };
        window.update();
        QTRY_COMPARE(window.mask(), QRegion(0, 30, 60, 10));

        // Painting nothing leaves no pixel of the window, not a bare window.
        window.draw = [](QPainter &) {};
        window.update();
        QTRY_VERIFY(!window.mask().intersects(window.rect()));
        QVERIFY(!window.mask().isEmpty());

        // Content that depends on the size is shaped at the new size.
        window.draw = [&window](QPainter &p) { p.fillRect(window.width() - 4, 0, 4, 4, Qt::white); };
        window.resize(100, 40);
        QTRY_COMPARE(window.mask(), QRegion(96, 0, 4, 4));
    }
};

QTEST_MAIN(TestPaintedShape)
#include "tst_paintedshape.moc"
