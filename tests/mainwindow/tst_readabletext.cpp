// What the operator reads and ticks can be told apart in both looks, measured
// from the drawn pixels of the real window: boxes and their buttons' texts,
// tool tips, a ticked box against an unticked one on every background a box
// stands on (a selected row among them), the texts of a selected row, and a
// field's hint against the text typed there. The boxes' pictures go to the
// test's working folder for a look by eye.
#include "elidedlabel.h"
#include "frmmain.h"
#include "frmmapbaidu.h"
#include "legibility.h"
#include "messagebox.h"
#include "screenaudit.h"
#include "widgetbyname.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const char *const kDark = "radioButton_dark_style";
const char *const kLight = "radioButton_light_style";

// WCAG 2's bar for marks that are not text: a tick, a box's edge.
constexpr double kMarkContrast = 3.0;

// The strongest dozen pixels of a thin text may stay a shade off its colour,
// where antialiasing leaves few of its strokes a whole pixel wide.
constexpr double kShadeOff = 1.02;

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

QRect areaIn(const QWidget *top, const QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapTo(top, rect.topLeft()), rect.size());
}

QRect areaIn(const QWidget *top, const QWidget *widget)
{
    return areaIn(top, widget, widget->rect());
}

// Turns every stack, tab widget and tool box above the widget to the page
// that holds it and shows what hides it, as the navigation would.
void reveal(QWidget *widget)
{
    for (QWidget *child = widget; !child->isWindow(); child = child->parentWidget()) {
        QWidget *up = child->parentWidget();
        if (auto *tabs = qobject_cast<QTabWidget *>(up->parentWidget()); tabs && qobject_cast<QStackedWidget *>(up))
            tabs->setCurrentWidget(child);
        else if (auto *stack = qobject_cast<QStackedWidget *>(up))
            stack->setCurrentWidget(child);
        else if (auto *box = qobject_cast<QToolBox *>(up))
            for (int i = 0; i < box->count(); ++i)
                if (box->widget(i)->isAncestorOf(widget))
                    box->setCurrentIndex(i);
        if (child->isHidden())
            child->show();
    }
    widget->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
    ScreenAudit::waitUntilLaidOut(widget->window());
}

QImage pictureOf(QWidget *top)
{
    QApplication::processEvents();
    return top->grab().toImage();
}

// A look's backgrounds a box may stand on.
QColor background(const QString &look, const QString &kind)
{
    const bool dark = look == QLatin1String(kDark);
    if (kind == QLatin1String("window"))
        return QColor(dark ? "#303030" : "#E4E4E4");
    if (kind == QLatin1String("panel"))
        return QColor(dark ? "#282828" : "#F3F3F3");
    if (kind == QLatin1String("map table"))
        return QColor(dark ? "#3B3B3B" : "#FFFFFF");
    if (kind == QLatin1String("selection"))
        return QColor("#646464");
    qFatal("no background %s", qPrintable(kind));
    return {};
}

// Where a box stands: the most common colour of the pixels just outside it.
QColor around(const QImage &picture, const QRect &box)
{
    QHash<QRgb, int> counts;
    const QRect outer = box.adjusted(-3, -3, 3, 3) & picture.rect();
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!box.adjusted(-1, -1, 1, 1).contains(x, y))
                ++counts[picture.pixel(x, y)];
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return most == counts.cend() ? QColor() : QColor::fromRgb(most.key());
}

// How far a box's edge stands from what lies around it: the contrast that
// three quarters of the pixels along its border reach.
double edgeContrast(const QImage &picture, const QRect &box, const QColor &ground)
{
    std::vector<double> ratios;
    for (int x = box.left(); x <= box.right(); ++x)
        for (const int y : {box.top(), box.bottom()})
            ratios.push_back(Legibility::contrastRatio(QColor::fromRgb(picture.pixel(x, y)), ground));
    for (int y = box.top() + 1; y < box.bottom(); ++y)
        for (const int x : {box.left(), box.right()})
            ratios.push_back(Legibility::contrastRatio(QColor::fromRgb(picture.pixel(x, y)), ground));
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios[ratios.size() * 3 / 4 - 1];
}

QString describe(const ScreenAudit::DrawnText &drawn)
{
    return QStringLiteral("%1 on %2, contrast %3").arg(drawn.text.name(), drawn.background.name()).arg(drawn.ratio, 0, 'f', 2);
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
        static char name[] = "tst_readabletext";
        static char *argv[] = {name, nullptr};
        window->setupCommunication(1, argv);
        // Two vehicles in the connection page's list, which leaves the main
        // window as the operator opens it.
        button("tbtnConfig2")->click();
        for (const auto &[vehicle, address] : {std::pair{"UAV1", "127.0.0.2"}, std::pair{"UAV2", "127.0.0.3"}}) {
            widgetByName<QLineEdit>(*window, "lineEdit_name")->setText(QString::fromLatin1(vehicle));
            widgetByName<QLineEdit>(*window, "lineEdit_ip")->setText(QString::fromLatin1(address));
            button("btnAddRobot")->click();
        }
        QCOMPARE(vehicleTable()->rowCount(), 2);
        // Every level of the tile panel counts tiles.
        QVERIFY(QMetaObject::invokeMethod(window->findChild<frmMapBaiDu *>(), "getCount",
                                          Q_ARG(QString, QStringLiteral("116.404,39.915")),
                                          Q_ARG(QString, QStringLiteral("116.5,40.0"))));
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

    // The text keeps its black, on a box light enough for it; so does each
    // button's text on the button's face, whatever icon stands beside it.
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
            const QImage picture = pictureOf(box);
            picture.save(QStringLiteral("box %1%2.png").arg(QString::fromLatin1(QTest::currentDataTag()))
                             .arg(box == answering.get() ? QString() : QStringLiteral(", owned")));
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            const ScreenAudit::DrawnText drawn = ScreenAudit::drawnText(picture, areaIn(box, label));
            QVERIFY2(drawn.ratio >= Legibility::kMinimumContrast, qPrintable(describe(drawn)));
            QCOMPARE(drawn.text, QColor(Qt::black));
            const QList<QAbstractButton *> buttons = box->buttons();
            QVERIFY(!buttons.isEmpty());
            QStringList unreadable;
            for (QAbstractButton *button : buttons) {
                // The text alone: the button drawn again with its text
                // transparent shows what lies under each of its pixels.
                button->setStyleSheet(QStringLiteral("color:transparent;"));
                const QImage withoutText = pictureOf(box);
                button->setStyleSheet(QString());
                const ScreenAudit::DrawnText onButton = ScreenAudit::drawnApart(picture, withoutText, areaIn(box, button));
                if (onButton.ratio < Legibility::kMinimumContrast)
                    unreadable << button->text() + QStringLiteral(": ") + describe(onButton);
            }
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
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

    void checkBoxes_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("table");  // empty: a box of its own
        QTest::addColumn<QString>("name");   // the box's, or the row of the table's box
        QTest::addColumn<bool>("rowSelected");
        QTest::addColumn<QString>("standsOn");
        for (const auto &[lookName, look] : {std::pair{"dark", kDark}, std::pair{"light", kLight}}) {
            const auto row = [lookName = lookName, look = look](const char *what, const char *table, const char *name,
                                                                bool selected, const char *standsOn) {
                QTest::addRow("%s look, %s", lookName, what)
                    << QString::fromLatin1(look) << QString::fromLatin1(table) << QString::fromLatin1(name) << selected
                    << QString::fromLatin1(standsOn);
            };
            row("vehicle list, selected row", "tableWidget_robot", "1", true, "selection");
            row("vehicle list, other row", "tableWidget_robot", "0", false, "panel");
            row("tile levels, current level", "tableWidget", "15", true, "selection");
            row("tile levels, other level", "tableWidget", "14", false, "map table");
            row("connection page", "", "auto_connect_checkBox", false, "window");
            row("swarm panel", "", "dynamic_allocation_check", false, "panel");
            row("tool box page", "", "search_checkBox", false, "panel");
        }
    }

    // A ticked box differs from an unticked one wherever it stands: the tick
    // stands out from what the unticked box leaves there, and the unticked
    // box's edge from what lies around it, by WCAG's 3:1 for marks.
    void checkBoxes()
    {
        QFETCH(QString, look);
        QFETCH(QString, table);
        QFETCH(QString, name);
        QFETCH(bool, rowSelected);
        QFETCH(QString, standsOn);
        setLook(look);
        QCheckBox *box = nullptr;
        if (table.isEmpty()) {
            box = widgetByName<QCheckBox>(*window, qPrintable(name));
        } else {
            auto *view = widgetByName<QTableWidget>(*window, qPrintable(table));
            const int row = name.toInt();
            box = qobject_cast<QCheckBox *>(view->cellWidget(row, 0));
            QVERIFY(box);
            view->selectRow(rowSelected ? row : row + 1);
        }
        reveal(box);
        QWidget *top = box->window();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = areaIn(top, box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box));
        const bool wasChecked = box->isChecked();
        box->setChecked(true);
        const QImage ticked = pictureOf(top);
        box->setChecked(false);
        const QImage unticked = pictureOf(top);
        box->setChecked(wasChecked);
        ticked.copy(indicator.adjusted(-4, -4, 4, 4)).scaled(indicator.size() * 8 + QSize(64, 64)).save(
            QStringLiteral("check box %1, ticked.png").arg(QString::fromLatin1(QTest::currentDataTag())));

        const QColor ground = around(unticked, indicator);
        QCOMPARE(ground.name(), background(look, standsOn).name());
        const ScreenAudit::DrawnText tick = ScreenAudit::drawnApart(ticked, unticked, indicator);
        QVERIFY2(tick.ratio >= kMarkContrast, qPrintable(QStringLiteral("tick: ") + describe(tick)));
        const double edge = edgeContrast(unticked, indicator, ground);
        QVERIFY2(edge >= kMarkContrast, qPrintable(QStringLiteral("edge of the unticked box on %1: contrast %2")
                                                        .arg(ground.name()).arg(edge, 0, 'f', 2)));
    }

    void selectedRowTexts_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        for (const auto &[lookName, look] : {std::pair{"dark", kDark}, std::pair{"light", kLight}}) {
            QTest::addRow("%s look, vehicle name", lookName) << QString::fromLatin1(look) << "tableWidget_robot" << 1 << 1;
            QTest::addRow("%s look, tile level", lookName) << QString::fromLatin1(look) << "tableWidget" << 15 << 0;
            QTest::addRow("%s look, tile count", lookName) << QString::fromLatin1(look) << "tableWidget" << 15 << 1;
        }
    }

    // A selected row's texts, the view's own cells and the widgets placed in
    // cells alike, read as well as the view's selected text on its selection.
    void selectedRowTexts()
    {
        QFETCH(QString, look);
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(int, column);
        setLook(look);
        auto *view = widgetByName<QTableWidget>(*window, qPrintable(table));
        view->selectRow(row);
        view->scrollTo(view->model()->index(row, column));
        reveal(view);
        QWidget *top = view->window();
        QRect area;
        if (QWidget *cell = view->cellWidget(row, column)) {
            area = areaIn(top, cell);
            if (auto *box = qobject_cast<QCheckBox *>(cell)) {
                QStyleOptionButton option;
                option.initFrom(box);
                area = areaIn(top, box, box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box));
            }
        } else {
            area = areaIn(top, view->viewport(), view->visualRect(view->model()->index(row, column)));
        }
        const ScreenAudit::DrawnText drawn = ScreenAudit::drawnText(pictureOf(top), area);
        const QPalette palette = view->palette();
        QCOMPARE(drawn.background, palette.color(QPalette::Highlight));
        const double selectionPair = Legibility::contrastRatio(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight));
        QVERIFY2(drawn.ratio * kShadeOff >= selectionPair, qPrintable(describe(drawn)));
    }

    void hints_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("field");
        const QList<QPair<const char *, const char *>> fields = {
            {"UAV panel", "lineEdit_value1"},
            {"UGV panel", "lineEdit_ugv_linear_vel_vx"},
            {"swarm panel", "x_text"},
            {"tool box", "swarm_size_text"},
            {"tool box of limits", "Max_Vx_Text"},
            {"settings page", "video_url_lineEdit"},
            {"connection page", "lineEdit_name"},
            {"map widget", "txtPath"},
            {"3D view", "lineEdit_x"},
        };
        for (const auto &[lookName, look] : {std::pair{"dark", kDark}, std::pair{"light", kLight}})
            for (const auto &field : fields)
                QTest::addRow("%s look, %s", lookName, field.first) << QString::fromLatin1(look) << QString::fromLatin1(field.second);
    }

    // An empty field shows its hint apart from what is typed there and still
    // readable on the field; typed text keeps its colour.
    void hints()
    {
        QFETCH(QString, look);
        QFETCH(QString, field);
        setLook(look);
        auto *edit = widgetByName<QLineEdit>(*window, qPrintable(field));
        reveal(edit);
        QWidget *top = edit->window();
        const QString keptText = edit->text();
        const QString keptHint = edit->placeholderText();
        // The same words as hint and as typed text, long enough for a fair
        // count of their pixels.
        const QString words = QStringLiteral("vx [m/s]");
        // Inside the field's frame.
        const QRect area = areaIn(top, edit).adjusted(3, 3, -3, -3);
        edit->clear();
        edit->setPlaceholderText(words);
        const QImage hinted = pictureOf(top);
        edit->setText(words);
        const QImage filled = pictureOf(top);
        edit->setPlaceholderText(keptHint);
        edit->setText(keptText);
        hinted.copy(area).save(QStringLiteral("field %1, hint.png").arg(QString::fromLatin1(QTest::currentDataTag())));
        filled.copy(area).save(QStringLiteral("field %1, typed.png").arg(QString::fromLatin1(QTest::currentDataTag())));
        const ScreenAudit::DrawnText shownHint = ScreenAudit::drawnText(hinted, area);
        const ScreenAudit::DrawnText typed = ScreenAudit::drawnText(filled, area);

        QCOMPARE(ScreenAudit::drawnText(filled, area, 1).text, edit->palette().color(QPalette::Text));
        QVERIFY2(shownHint.ratio >= Legibility::kMinimumContrast, qPrintable(QStringLiteral("hint: ") + describe(shownHint)));
        const double apart = Legibility::contrastRatio(shownHint.text, typed.text);
        QVERIFY2(apart >= Legibility::kHintApart, qPrintable(QStringLiteral("hint %1 and typed text %2 stand %3 apart")
                                                                 .arg(shownHint.text.name(), typed.text.name())
                                                                 .arg(apart, 0, 'f', 2)));
    }

private:
    void setLook(const QString &radio) { button(radio.toLatin1().constData())->click(); }

    QAbstractButton *button(const char *name) { return widgetByName<QAbstractButton>(*window, name); }

    QTableWidget *vehicleTable() { return widgetByName<QTableWidget>(*window, "tableWidget_robot"); }

    std::unique_ptr<frmMain> window;
};

QTEST_MAIN(TestReadableText)
#include "tst_readabletext.moc"
