// The small widgets and rules of the main window: toast, floating message
// panel, eliding label, icon fonts, custom data segment editor, maximise
// toggle and the vehicle address rule.
#include "customdatasegmentui.h"
#include "elidedlabel.h"
#include "iconhelper.h"
#include "inputrules.h"
#include "maximizetoggle.h"
#include "toast.h"
#include "transparentwidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Each private slot is run by QtTest as one test, and a slot whose name ends in _data supplies the
// rows for the slot of the same name without the suffix. The widget tests need a real
// QApplication, which QTEST_MAIN creates.
class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void toastSlidesFromBelowItsParentAndGoes()
    {
        // The parent is at y 200 and is 400 high, so the expected start of 600 is its bottom edge,
        // and the expected end of 500 lies 100 pixels above that.
        QWidget parent;
        parent.setGeometry(100, 200, 300, 400);
        QPointer<Toast> toast = new Toast(&parent, QStringLiteral("INFO UAV1 起飞"), 6, 6, QStringLiteral("QLabel{font:15px;}"));
        QCOMPARE(toast->startYPos(), 600);
        QCOMPARE(toast->endYPos(), 500);
        // The slide takes the toast from 600 up to 500 over event-loop time, so the position is
        // polled with QTRY rather than read at once.
        toast->showAnimation();
        QTRY_COMPARE_WITH_TIMEOUT(toast->pos().y(), 500, 3000);
        // The QPointer becomes null once the toast deletes itself after its stay, which shows the
        // toast removes itself without the test deleting it.
        QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 3000);
    }

    void toastShowsTheLatestLineItIsGivenAndStaysForIt()
    {
        QWidget parent;
        parent.setGeometry(100, 200, 300, 400);
        QPointer<Toast> toast = new Toast(&parent, QStringLiteral("INFO UAV1 起飞"), 6, 6, QStringLiteral("QLabel{font:15px;}"));
        toast->showAnimation();
        QTRY_COMPARE_WITH_TIMEOUT(toast->pos().y(), 500, 3000);
        const QString later = QStringLiteral("ERROR UAV1 的 UAVCommand（降落）未发送");
        // Replacing the text while the toast is already up changes only its label: the toast does
        // not slide again and stays at 500.
        toast->replaceText(later);
        QCOMPARE(toast->findChild<QLabel *>()->text(), later);
        QCOMPARE(toast->pos().y(), 500);
        // A fresh stay from the new line on: still there after the first stay's 400 ms.
        QTest::qWait(600);
        QVERIFY(!toast.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 3000);
    }

    void panelKeepsTheLastFourMessages()
    {
        TransparentWidget panel;
        // Five messages go in, 0 to 4, so the oldest one, "0", has to be dropped to keep four.
        for (int i = 0; i < 5; ++i)
            panel.addMessage(QColor(i, 0, 0), QString::number(i));
        QCOMPARE(panel.heldMessages(), (QStringList{"1", "2", "3", "4"}));
        // Colours are dropped together with their messages, so the first colour left is that of
        // message 1, not of message 0.
        QCOMPARE(panel.heldColors().first(), QColor(1, 0, 0));
        QCOMPARE(panel.heldColors().size(), 4);
    }

    void panelOpensOnLeftDoubleClickOnly()
    {
        TransparentWidget panel;
        // A new panel starts collapsed at 70 by 30.
        QCOMPARE(panel.size(), QSize(70, 30));
        // A right double click must leave the panel collapsed; only the left button toggles it.
        QTest::mouseDClick(&panel, Qt::RightButton);
        QVERIFY(!panel.isExpanded());
        QTest::mouseDClick(&panel, Qt::LeftButton);
        QVERIFY(panel.isExpanded());
        QCOMPARE(panel.size(), QSize(320, 200));
        // A second left double click collapses the panel back to 70 by 30.
        QTest::mouseDClick(&panel, Qt::LeftButton);
        QCOMPARE(panel.size(), QSize(70, 30));
    }

    void panelStaysInsideItsParent_data()
    {
        QTest::addColumn<QPoint>("parentAt");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("inside") << QPoint(0, 0) << QPoint(50, 40) << QPoint(50, 40);
        // The panel is 70 by 30 inside a 400 by 300 parent, so x is clamped to 400 - 70 - 1 = 329
        // and the panel's right edge lands on the parent's last column.
        QTest::newRow("past the right edge") << QPoint(0, 0) << QPoint(390, 10) << QPoint(329, 10);
        // In the same way, y is clamped to 300 - 30 - 1 = 269.
        QTest::newRow("past the bottom") << QPoint(0, 0) << QPoint(10, 290) << QPoint(10, 269);
        // The parent's own position is no part of the panel's coordinates.
        QTest::newRow("inside a parent placed lower") << QPoint(100, 150) << QPoint(4, 1) << QPoint(4, 1);
        // The clamp uses 269 here too, the same as for a parent at the origin, so the parent's
        // offset of 150 is not subtracted.
        QTest::newRow("past the bottom of a parent placed lower") << QPoint(100, 150) << QPoint(10, 290) << QPoint(10, 269);
    }

    void panelStaysInsideItsParent()
    {
        QFETCH(QPoint, parentAt);
        QFETCH(QPoint, target);
        QFETCH(QPoint, expected);
        QWidget window;
        // The outer window lets the parent be a child placed at parentAt, rather than a top-level
        // window whose position would be a screen position.
        window.setGeometry(0, 0, 600, 500);
        auto *parent = new QWidget(&window);
        parent->setGeometry(QRect(parentAt, QSize(400, 300)));
        auto *panel = new TransparentWidget(parent);
        panel->show();
        panel->move(target);
        QCOMPARE(panel->pos(), expected);
    }

    // In a row that has room the label shows its whole text; squeezed, it
    // gives way down to the room of its first few characters and the
    // ellipsis, shows the text elided where it was told to and the whole
    // text as its tool tip; widened again, all of it.
    void elidedLabelGivesWayOnANarrowRow_data()
    {
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<int>("minimumLength");
        QTest::addColumn<Qt::TextElideMode>("mode");
        QTest::addColumn<QString>("shownStart");
        QTest::addColumn<QString>("shownEnd");
        const QString ellipsis(QChar(0x2026));
        // An empty shownEnd always matches endsWith, so this row only requires the whole text to
        // be shown.
        QTest::newRow("room enough") << 600 << 6 << Qt::ElideRight << "GPS_FIX_TYPE_RTK_FLOATR" << "";
        QTest::newRow("squeezed") << 160 << 1 << Qt::ElideRight << "GPS" << ellipsis;
        QTest::newRow("squeezed to its least") << 20 << 1 << Qt::ElideRight << "G" << ellipsis;
        QTest::newRow("squeezed, six characters kept") << 20 << 6 << Qt::ElideRight << "GPS_FI" << ellipsis;
        // With ElideLeft the kept characters are the last six, "FLOATR", and the ellipsis comes
        // first.
        QTest::newRow("squeezed, elided at the start") << 20 << 6 << Qt::ElideLeft << ellipsis << "FLOATR";
    }

    void elidedLabelGivesWayOnANarrowRow()
    {
        QFETCH(int, rowWidth);
        QFETCH(int, minimumLength);
        QFETCH(Qt::TextElideMode, mode);
        QFETCH(QString, shownStart);
        QFETCH(QString, shownEnd);
        const QString value = QStringLiteral("GPS_FIX_TYPE_RTK_FLOATR");
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        auto *caption = new QLabel(QStringLiteral("GPS状态:"), &row);
        auto *label = new ElidedLabel(&row);
        label->setMinimumLength(minimumLength);
        label->setElideMode(mode);
        label->setText(value);
        layout->addWidget(caption);
        layout->addWidget(label);
        layout->addStretch();
        row.resize(rowWidth, 40);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // text() always keeps the full value; the elided form is read separately through
        // shownText().
        QCOMPARE(label->text(), value);
        // Never narrower than its first characters and the ellipsis.
        const QString least = value.left(minimumLength) + QChar(0x2026);
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(least));
        const QString shown = label->shownText();
        // On failure the shown text is printed, so the message tells which elision the label
        // produced.
        QVERIFY2(shown.startsWith(shownStart) && shown.endsWith(shownEnd), qPrintable(shown));
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->width());
        // When nothing is elided, the label must take exactly its size hint and must carry no tool
        // tip.
        if (shown == value) {
            QCOMPARE(label->width(), label->sizeHint().width());
            QTRY_VERIFY(label->toolTip().isEmpty());
            return;
        }
        // The tool tip is set after layout, so it is polled with QTRY.
        QTRY_COMPARE(label->toolTip(), value);
        // Widening the row to 600 must bring the whole text back and clear the tool tip again.
        row.resize(600, 40);
        QTRY_COMPARE(label->shownText(), value);
        QTRY_VERIFY(label->toolTip().isEmpty());
    }

    // Two private-use ranges belong to the "iconfont" instance, everything else
    // to FontAwesome. The iconfont file is not bundled, so its instance keeps
    // the default font.
    void iconFontChosenByCodePoint_data()
    {
        QTest::addColumn<int>("codePoint");
        QTest::addColumn<bool>("iconFont");
        // The rows test the edges of both ranges: 0xE502 to 0xE792 and 0xE8D6 to 0xE95C belong to
        // the iconfont instance, while one below or one above each range, and 0xF067, do not.
        QTest::newRow("0xE502") << 0xE502 << true;
        QTest::newRow("0xE792") << 0xE792 << true;
        QTest::newRow("0xE501") << 0xE501 << false;
        QTest::newRow("0xE793") << 0xE793 << false;
        QTest::newRow("0xE8D6") << 0xE8D6 << true;
        QTest::newRow("0xE95C") << 0xE95C << true;
        QTest::newRow("0xE8D5") << 0xE8D5 << false;
        QTest::newRow("0xE95D") << 0xE95D << false;
        QTest::newRow("0xF067") << 0xF067 << false;
    }

    void iconFontChosenByCodePoint()
    {
        // Registers the stationicons resource before IconHelper is used.
        Q_INIT_RESOURCE(stationicons);
        QFETCH(int, codePoint);
        QFETCH(bool, iconFont);
        IconHelper *helper = IconHelper::getIconHelper(codePoint);
        // Instances are compared by identity: 0xE502 stands for the iconfont instance and 0xF067
        // for the FontAwesome instance, and the code point must map to exactly one of them.
        QCOMPARE(helper == IconHelper::getIconHelper(0xE502), iconFont);
        QCOMPARE(helper == IconHelper::getIconHelper(0xF067), !iconFont);
        QPushButton button;
        IconHelper::setIcon(&button, codePoint, 12);
        // The button's text is the single code point as a character; only its font decides which
        // glyph is drawn.
        QCOMPARE(button.text(), QString(QChar(codePoint)));
        // The iconfont instance falls back to the default QFont family, while the other instance
        // uses "FontAwesome".
        if (iconFont)
            QCOMPARE(button.font().family(), QFont().family());
        else
            QCOMPARE(button.font().family(), QStringLiteral("FontAwesome"));
    }

    void iconButtonsKeepTheirOwnSize()
    {
        Q_INIT_RESOURCE(stationicons);
        QPushButton a, b;
        IconHelper::setIcon(&a, 0xF068, 12);
        // Both code points share the FontAwesome instance, and each button is given a different
        // pixel size.
        IconHelper::setIcon(&b, 0xF067, 20);
        QCOMPARE(a.font().pixelSize(), 12);
        QCOMPARE(b.font().pixelSize(), 20);
        QCOMPARE(a.text(), QString(QChar(0xF068)));
        // The shared instance reports the size of the most recent call, 20, while button a still
        // keeps the 12 it was given. This shows setIcon copies the font into each button.
        QCOMPARE(IconHelper::getIconHelper(0xF067)->iconFont().pixelSize(), 20);
        // The window buttons' glyphs come from the icon font, not the UI font.
        QCOMPARE(a.font().family(), QStringLiteral("FontAwesome"));
    }

    void segmentEditorRows()
    {
        CustomDataSegmentUI editor;
        QSignalSpy sent(&editor, &CustomDataSegmentUI::sendCustomDataSegment);
        // With no rows, pressing send must not emit the signal.
        editor.sendButton()->click();
        QCOMPARE(sent.count(), 0);

        for (int i = 0; i < 3; ++i)
            editor.addButton()->click();
        const auto boxes = editor.rowTypeBoxes();
        const auto edits = editor.rowValueEdits();
        QCOMPARE(boxes.first()->currentText(), QStringLiteral("int"));
        // A freshly added row shows "int" and has no validator yet.
        QVERIFY(!edits.first()->validator());

        boxes[0]->setCurrentIndex(3);
        edits[0]->setText(QStringLiteral("1.25"));
        // Index 1 is the bool type.
        boxes[1]->setCurrentIndex(1);
        QTest::keyClicks(edits[1], QStringLiteral("tru"));
        // Switching the row back to int clears the partial "tru" and installs a validator, which
        // then rejects the "x" in "12x".
        boxes[1]->setCurrentIndex(0);
        QVERIFY(edits[1]->text().isEmpty());
        QVERIFY(edits[1]->validator());
        QTest::keyClicks(edits[1], QStringLiteral("12x"));
        QCOMPARE(edits[1]->text(), QStringLiteral("12"));
        boxes[2]->setCurrentIndex(4);
        edits[2]->setText(QStringLiteral("航点"));
        // The type at index 4 takes any text without a validator, so a non-Latin value is accepted
        // as typed.
        QVERIFY(!edits[2]->validator());

        // Deleting the middle row keeps the other two in their order.
        QList<QPushButton *> deletes;
        // The delete buttons are found by their text, and the test assumes they come in row order,
        // so at(1) is the middle row.
        for (QPushButton *button : editor.findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("delete"))
                deletes << button;
        deletes.at(1)->click();
        QCOMPARE(editor.rowTypeBoxes().size(), 2);
        editor.sendButton()->click();
        QCOMPARE(sent.count(), 1);
        // The signal's single argument is a CustomDataSegment_1 carried in a QVariant.
        const auto segment = sent.first().first().value<CustomDataSegment_1>();
        QCOMPARE(int(segment.entries.size()), 2);
        // The type stored is the combo index plus one: index 3 gives 4 for the first row, and
        // index 4 gives 5 for the last row.
        QCOMPARE(int(segment.entries[0].type), 4);
        QCOMPARE(QString::fromStdString(segment.entries[0].value), QStringLiteral("1.25"));
        QCOMPARE(int(segment.entries[1].type), 5);
        QCOMPARE(QString::fromStdString(segment.entries[1].value), QStringLiteral("航点"));
        // The editor fills no name for an entry.
        QVERIFY(segment.entries[1].name.empty());
    }

    void boolRowsAcceptTrueAndFalse()
    {
        CustomDataSegmentUI editor;
        editor.addButton()->click();
        editor.rowTypeBoxes().first()->setCurrentIndex(1);
        const QValidator *validator = editor.rowValueEdits().first()->validator();
        // The word is copied on each pass because validate takes a non-const QString reference.
        for (QString word : {QStringLiteral("true"), QStringLiteral("false")}) {
            int pos = 0;
            QCOMPARE(validator->validate(word, pos), QValidator::Acceptable);
        }
    }

    void restoreReturnsToTheLatestMaximise()
    {
        MaximizeToggle toggle;
        const QRect screen(0, 0, 1920, 1040);
        // Toggling from a normal geometry returns the available screen rectangle and remembers the
        // geometry it came from.
        QCOMPARE(toggle.toggle(QRect(10, 10, 800, 600), screen), screen);
        QVERIFY(toggle.isMaximized());
        QCOMPARE(toggle.toggle(screen, screen), QRect(10, 10, 800, 600));
        // A new maximise replaces the remembered geometry, so the next restore returns (300, 200,
        // 640, 480) and not the first rectangle.
        QCOMPARE(toggle.toggle(QRect(300, 200, 640, 480), screen), screen);
        QCOMPARE(toggle.toggle(screen, screen), QRect(300, 200, 640, 480));
        QVERIFY(!toggle.isMaximized());
    }

    void vehicleAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lan") << "192.168.1.254" << true;
        QTest::newRow("loopback") << "127.0.0.1" << true;
        // A last octet of 255 is rejected even though 255 fits in an octet.
        QTest::newRow("broadcast end") << "192.168.1.255" << false;
        QTest::newRow("octet too big") << "256.1.1.1" << false;
        QTest::newRow("three octets") << "192.168.1" << false;
        // The whole text must be an address: extra characters before or after it make it invalid.
        QTest::newRow("trailing junk") << "192.168.1.2;rm" << false;
        QTest::newRow("leading junk") << "x192.168.1.2" << false;
        QTest::newRow("empty") << "" << false;
    }

    void vehicleAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(InputRules::isVehicleIp(text), valid);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
