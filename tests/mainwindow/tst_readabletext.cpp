// Boxes and tool tips can be read in both looks: their text, and the text of
// the boxes' buttons, stands out from what it is drawn on by WCAG's 4.5:1,
// measured from the drawn pixels of the main window's boxes and tips. The
// boxes' pictures go to the test's working folder for a look by eye.
#include "elidedlabel.h"
#include "frmmain.h"
#include "legibility.h"
#include "messagebox.h"
#include "screenaudit.h"
#include "widgetbyname.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const char *const kDark = "radioButton_dark_style";
const char *const kLight = "radioButton_light_style";

// The shown tool tip with that text, if any.
QLabel *shownTip(const QString &text)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *tip = qobject_cast<QLabel *>(top);
        if (tip && top->inherits("QTipLabel") && tip->isVisible() && tip->text() == text)
            return tip;
    }
    return nullptr;
}

QRect areaIn(const QWidget *top, const QWidget *widget)
{
    return QRect(widget->mapTo(top, QPoint()), widget->size());
}

}  // namespace

class TestReadableText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        window = std::make_unique<frmMain>();
        window->resize(1216, 948);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase() { window.reset(); }

    void boxes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("openedIn");
        QTest::addColumn<QString>("readIn");
        const QList<QPair<const char *, MessageBoxKind>> kinds = {{"information", MessageBoxKind::Information},
                                                                  {"error", MessageBoxKind::Error},
                                                                  {"question", MessageBoxKind::Question},
                                                                  {"warning", MessageBoxKind::Warning}};
        // A box may stay open while the operator changes the look.
        const QList<QPair<const char *, QPair<const char *, const char *>>> looks = {
            {"dark", {kDark, kDark}}, {"light", {kLight, kLight}},
            {"dark, then light", {kDark, kLight}}, {"light, then dark", {kLight, kDark}}};
        for (const auto &kind : kinds)
            for (const auto &look : looks)
                QTest::addRow("%s box, %s", kind.first, look.first)
                    << int(kind.second) << QString::fromLatin1(look.second.first) << QString::fromLatin1(look.second.second);
    }

    // The text keeps its black, on a box light enough for it; so do the buttons'.
    void boxes()
    {
        QFETCH(int, kind);
        QFETCH(QString, openedIn);
        QFETCH(QString, readIn);
        const QString text = QStringLiteral("UAV1电量不足20%，请尽快降落!");
        setLook(openedIn);
        // A box that answers the operator has no parent; one that opens on its
        // own belongs to the window.
        std::unique_ptr<QMessageBox> answering(createMessageBox(MessageBoxKind(kind), text));
        answering->show();
        QPointer<QMessageBox> onItsOwn = showNonModalBox(MessageBoxKind(kind), text, window.get());
        QVERIFY(onItsOwn);
        setLook(readIn);
        for (QMessageBox *box : {answering.get(), onItsOwn.data()}) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            const QImage picture = box->grab().toImage();
            picture.save(QStringLiteral("box %1%2.png").arg(QString::fromLatin1(QTest::currentDataTag()))
                             .arg(box == answering.get() ? QString() : QStringLiteral(", owned")));
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            const ScreenAudit::DrawnText drawn = ScreenAudit::drawnText(picture, areaIn(box, label));
            QVERIFY2(drawn.ratio >= Legibility::kMinimumContrast, qPrintable(describe(drawn)));
            QCOMPARE(drawn.text, QColor(Qt::black));
            const QList<QAbstractButton *> buttons = box->buttons();
            QVERIFY(!buttons.isEmpty());
            for (const QAbstractButton *button : buttons) {
                // Inside the button's frame: its face and its text.
                const QRect face = areaIn(box, button).adjusted(4, 4, -4, -4);
                const ScreenAudit::DrawnText onButton = ScreenAudit::drawnText(picture, face);
                QVERIFY2(onButton.ratio >= Legibility::kMinimumContrast,
                         qPrintable(button->text() + QStringLiteral(": ") + describe(onButton)));
            }
        }
        onItsOwn->close();
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("look");
        // The sheet the status strip gives its values: none, or the colour of
        // the state a value shows.
        QTest::addColumn<QString>("valueSheet");
        for (const auto &[name, look] : {std::pair{"dark", kDark}, std::pair{"light", kLight}}) {
            QTest::addRow("%s look, values in the look's colour", name) << QString::fromLatin1(look) << QString();
            QTest::addRow("%s look, values red", name) << QString::fromLatin1(look) << QStringLiteral("color:#FF0000;");
            QTest::addRow("%s look, values amber", name) << QString::fromLatin1(look) << QStringLiteral("color:#FFBF00");
            QTest::addRow("%s look, values greyed", name) << QString::fromLatin1(look) << QStringLiteral("color:#808080;");
        }
    }

    // Every tool tip of the window, as shown when the pointer rests on its
    // widget; the status values whose whole text is only in the tip among them.
    void toolTips()
    {
        QFETCH(QString, look);
        QFETCH(QString, valueSheet);
        setLook(look);
        // The strip of a current UAV, its values longer than the whole strip.
        widgetByName<QWidget>(*window, "widget_uav")->show();
        const QString wholeValue = QStringLiteral("GPS_FIX_TYPE_RTK_FLOATR ").repeated(12).trimmed();
        const QList<ElidedLabel *> values = window->findChildren<ElidedLabel *>();
        QVERIFY(!values.isEmpty());
        for (ElidedLabel *value : values) {
            value->setText(wholeValue);
            value->setStyleSheet(valueSheet);
        }
        // A value tells its whole text in its tip once it is drawn cut short.
        const auto allCut = [&values, &wholeValue] {
            return std::all_of(values.cbegin(), values.cend(), [&wholeValue](ElidedLabel *value) {
                value->repaint();
                return value->toolTip() == wholeValue;
            });
        };
        QTRY_VERIFY(allCut());

        QStringList checked;
        QStringList unreadable;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            const QString tipText = widget->toolTip();
            if (tipText.isEmpty())
                continue;
            QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(widget, &hover);
            QLabel *tip = nullptr;
            QTRY_VERIFY2((tip = shownTip(tipText)) != nullptr, qPrintable(ScreenAudit::describe(widget)));
            // Inside the tip's border.
            const ScreenAudit::DrawnText drawn = ScreenAudit::drawnText(tip->grab().toImage(), tip->rect().adjusted(2, 2, -2, -2));
            if (drawn.ratio < Legibility::kMinimumContrast)
                unreadable << ScreenAudit::describe(widget) + QStringLiteral(" \"") + tipText + QStringLiteral("\": ") + describe(drawn);
            checked << widget->objectName();
            QToolTip::hideText();
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
        for (const char *name : {"btnMenu_Close", "btnMenu_Min", "abs_hold_toolBtn", "exit_abs_hold_toolButton"})
            QVERIFY2(checked.contains(QLatin1String(name)), name);
        for (const ElidedLabel *value : values)
            QVERIFY2(checked.contains(value->objectName()), qPrintable(value->objectName()));
    }

private:
    void setLook(const QString &radio)
    {
        widgetByName<QAbstractButton>(*window, radio.toLatin1().constData())->click();
    }

    static QString describe(const ScreenAudit::DrawnText &drawn)
    {
        return QStringLiteral("%1 on %2, contrast %3").arg(drawn.text.name(), drawn.background.name()).arg(drawn.ratio, 0, 'f', 2);
    }

    std::unique_ptr<frmMain> window;
};

QTEST_MAIN(TestReadableText)
#include "tst_readabletext.moc"
