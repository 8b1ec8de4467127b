// Contrast and fit arithmetic, against published WCAG figures and hand-worked
// sizes.
#include "legibility.h"

#include <QtTest>

using namespace Legibility;

class TestLegibility : public QObject
{
    Q_OBJECT
private slots:
    void contrast_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor("#3B3B3B") << QColor("#3B3B3B") << 1.0;
        // The lightest grey that passes on white, and the one just above it.
        QTest::newRow("#767676 on white") << QColor("#767676") << QColor(Qt::white) << 4.54;
        QTest::newRow("#777777 on white") << QColor("#777777") << QColor(Qt::white) << 4.48;
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
        QTest::newRow("yellow on light panel") << QColor(Qt::yellow) << QColor("#F3F3F3") << 1.03;
        QTest::newRow("red on dark panel") << QColor(Qt::red) << QColor("#282828") << 3.69;
        // A translucent text is what it looks like once blended.
        QTest::newRow("invisible text") << QColor(255, 255, 255, 0) << QColor(Qt::black) << 1.0;
        QTest::newRow("half white on black") << QColor(255, 255, 255, 128) << QColor(Qt::black) << 5.32;
        // A background's own alpha plays no part.
        QTest::newRow("translucent background") << QColor(Qt::black) << QColor(255, 255, 255, 10) << 21.0;
    }

    void contrast()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        QCOMPARE(qRound(contrastRatio(foreground, background) * 100), qRound(ratio * 100));
    }

    void readableShade_data()
    {
        QTest::addColumn<QColor>("preferred");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("yellow on dark") << QColor(Qt::yellow) << QColor("#282828") << true;
        QTest::newRow("coral on dark") << QColor(255, 127, 80) << QColor("#282828") << true;
        QTest::newRow("yellow on light") << QColor(Qt::yellow) << QColor("#F3F3F3") << false;
        QTest::newRow("green on light") << QColor(Qt::green) << QColor("#F3F3F3") << false;
        QTest::newRow("red on light window") << QColor(Qt::red) << QColor("#E4E4E4") << false;
        QTest::newRow("red on dark input") << QColor(Qt::red) << QColor("#3B3B3B") << false;
        QTest::newRow("red on dark panel") << QColor(Qt::red) << QColor("#282828") << false;
        QTest::newRow("grey on mid grey") << QColor("#808080") << QColor("#777777") << false;
        // A faint text is made opaque, which is enough here.
        QTest::newRow("translucent black on white") << QColor(0, 0, 0, 40) << QColor(Qt::white) << true;
    }

    void readableShade()
    {
        QFETCH(QColor, preferred);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor shade = readableOn(preferred, background);
        QVERIFY2(contrastRatio(shade, background) >= kMinimumContrast, qPrintable(shade.name()));
        QCOMPARE(shade.alpha(), 255);
        if (kept) {
            QCOMPARE(shade.rgb(), preferred.rgb());
            return;
        }
        QVERIFY(shade != preferred);
        // The same hue, and no nearer shade of it passes.
        const QColor hsl = shade.toHsl();
        QVERIFY(qAbs(hsl.hslHue() - preferred.toHsl().hslHue()) <= 2);  // but for rounding
        const int nearer = hsl.lightness() + (hsl.lightness() < preferred.toHsl().lightness() ? 1 : -1);
        const QColor closer = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), nearer);
        QVERIFY2(contrastRatio(closer, background) < kMinimumContrast, qPrintable(closer.name()));
    }

    void hint_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("field");
        QTest::addColumn<double>("onField");  // the hint's contrast to the field
        QTest::newRow("dark look's fields") << QColor(Qt::white) << QColor("#3D3D3D") << 5.5;
        QTest::newRow("light look's fields") << QColor("#2A2E3B") << QColor("#F1F1F1") << 5.5;
        QTest::newRow("translucent text") << QColor(255, 255, 255, 230) << QColor("#404040") << 5.5;
        // Less room between text and field: the hint keeps its distance from
        // the text and gives up some of its own contrast, down to the bar.
        QTest::newRow("grey text on a dark field")
            << QColor("#B4B4B4") << QColor("#303030") << contrastRatio(QColor("#B4B4B4"), QColor("#303030")) / kHintApart;
        QTest::newRow("text near the bar") << QColor("#A0A0A0") << QColor("#303030") << kMinimumContrast;
        // A text below the bar itself: the hint is the text.
        QTest::newRow("faint text") << QColor("#606060") << QColor("#303030") << contrastRatio(QColor("#606060"), QColor("#303030"));
    }

    // The hint lies between the text and the field, as far from the text as
    // the field's room allows and readable wherever the text is.
    void hint()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, field);
        QFETCH(double, onField);
        const QColor hint = hintColour(text, field);
        const QColor typed = blendedOnto(text, field);
        const double tolerance = 0.05;  // one step of a channel
        QVERIFY2(qAbs(contrastRatio(hint, field) - onField) <= tolerance, qPrintable(hint.name()));
        const double whole = contrastRatio(typed, field);
        QVERIFY(contrastRatio(hint, field) >= std::min(whole, kMinimumContrast) - 1e-9);
        QVERIFY(contrastRatio(typed, hint) * contrastRatio(hint, field) <= whole + tolerance);
        if (whole >= kMinimumContrast * kHintApart)
            QVERIFY2(contrastRatio(typed, hint) >= kHintApart - tolerance, qPrintable(hint.name()));
    }

    void neededRoom_data()
    {
        QTest::addColumn<QSize>("text");
        QTest::addColumn<QSize>("icon");
        QTest::addColumn<bool>("iconAbove");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("missing");
        QTest::newRow("text alone fits") << QSize(60, 16) << QSize() << false << QSize(60, 16) << QSize(0, 0);
        QTest::newRow("text alone too wide") << QSize(61, 16) << QSize() << false << QSize(60, 20) << QSize(1, 0);
        QTest::newRow("icon beside text") << QSize(60, 16) << QSize(16, 16) << false << QSize(79, 16) << QSize(1, 0);
        QTest::newRow("tall icon beside text") << QSize(60, 16) << QSize(20, 20) << false << QSize(90, 18) << QSize(0, 2);
        QTest::newRow("icon above text") << QSize(48, 16) << QSize(20, 20) << true << QSize(48, 40) << QSize(0, 0);
        QTest::newRow("icon above, too low") << QSize(48, 16) << QSize(20, 20) << true << QSize(40, 30) << QSize(8, 10);
        QTest::newRow("icon alone") << QSize() << QSize(16, 16) << false << QSize(16, 16) << QSize(0, 0);
        QTest::newRow("room larger") << QSize(10, 10) << QSize() << false << QSize(500, 500) << QSize(0, 0);
    }

    void neededRoom()
    {
        QFETCH(QSize, text);
        QFETCH(QSize, icon);
        QFETCH(bool, iconAbove);
        QFETCH(QSize, room);
        QFETCH(QSize, missing);
        TextAndIcon contents;
        contents.text = text;
        contents.icon = icon;
        contents.iconAbove = iconAbove;
        QCOMPARE(shortfall(neededSize(contents), room), missing);
    }
};

QTEST_APPLESS_MAIN(TestLegibility)
#include "tst_legibility.moc"
