// The screen audit finds what it is for, on small windows built for each
// case: a screen test that passes says nothing unless the audit can fail.
#include "screenaudit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

// A window whose only content is the widget the case makes; the widget is
// named "probe".
using Build = std::function<QWidget *(QWidget *window)>;

// One row of the data-driven test: name is the row tag, build puts a widget into the window, and
// found is the start of the one line the two audits should report.
struct Case {
    const char *name;
    Build build;
    const char *found;  // what a line of the audit holds; empty when nothing is wrong
};

// Every expected line begins with "probe", so each case's widget gets that object name.
QWidget *named(QWidget *widget)
{
    widget->setObjectName(QStringLiteral("probe"));
    return widget;
}

// A fixed width keeps the layout from stretching the widget to the window's 420 pixels, which
// would let every text fit.
QWidget *fixedWidth(QWidget *widget, int width)
{
    widget->setFixedWidth(width);
    return named(widget);
}

// At 20 pixels the four characters cannot fit; with the whole text as a tool tip the same cut is
// expected to pass without a line.
QWidget *narrowLabel(QWidget *window, bool withToolTip)
{
    auto *label = new QLabel(QStringLiteral("连接设置"), window);
    if (withToolTip)
        label->setToolTip(label->text());
    return fixedWidth(label, 20);
}

// With the cases' widths, 120 pixels elides the placeholder and 400 shows it whole.
QWidget *placeholderEdit(QWidget *window, int width)
{
    auto *edit = new QLineEdit(window);
    edit->setPlaceholderText(QStringLiteral("例:UAV1、UGV1，其中数字对应ROBOT_ID"));
    return fixedWidth(edit, width);
}

QWidget *pathEdit(QWidget *window, bool withToolTip)
{
    auto *edit = new QLineEdit(QStringLiteral("/root/Documents/CorvanthelGroundStation/config/tiles"), window);
    if (withToolTip)
        edit->setToolTip(edit->text());
    return fixedWidth(edit, 120);
}

// At 100 pixels the longer second item, reported as "item 1", is cut; at 200 both items fit.
QWidget *combo(QWidget *window, int width)
{
    auto *box = new QComboBox(window);
    box->addItems({QStringLiteral("Triangle"), QStringLiteral("Around_Circle")});
    return fixedWidth(box, width);
}

// Word wrap is off so the command stays on one line and is elided in the 80-pixel column instead
// of wrapping.
QWidget *table(QWidget *window, bool withToolTip)
{
    auto *view = new QTableWidget(1, 1, window);
    view->setWordWrap(false);
    auto *item = new QTableWidgetItem(QStringLiteral("roslaunch corvanthel_bridge uav_control.launch"));
    if (withToolTip)
        item->setToolTip(item->text());
    view->setItem(0, 0, item);
    view->setColumnWidth(0, 80);
    view->setFixedSize(200, 120);
    return named(view);
}

// The selector QWidget#window matches because findsWhatCannotBeRead names its window "window",
// giving the light #F3F3F3 background the label colour is measured against.
QWidget *colouredLabel(QWidget *window, const char *sheet)
{
    window->setStyleSheet(QStringLiteral("QWidget#window{background:#F3F3F3;}"));
    auto *label = new QLabel(QStringLiteral("电量低"), window);
    label->setStyleSheet(QString::fromLatin1(sheet));
    return named(label);
}

// The 80-pixel button is placed by hand inside a 40x30 holder, and the holder goes into the
// layout, so the parent clips the button to 40x30.
QWidget *clippedButton(QWidget *window)
{
    auto *holder = new QWidget(window);
    holder->setFixedSize(40, 30);
    auto *button = new QPushButton(QStringLiteral("全不选"), holder);
    button->setGeometry(0, 0, 80, 30);
    named(button);
    return holder;
}

// The sheet sets both the field's background and its text colour, so contrast is judged within the
// field itself.
QWidget *textField(QWidget *window, const char *sheet)
{
    auto *field = new QTextEdit(window);
    field->setStyleSheet(QString::fromLatin1(sheet));
    return named(field);
}

const QList<Case> &cases()
{
    // Kept static so the data function and the test see the same list, and each row's index points
    // at the same case.
    static const QList<Case> all = {
        {"label that fits", [](QWidget *w) { return named(new QLabel(QStringLiteral("连接设置"), w)); }, ""},
        {"label too narrow", [](QWidget *w) { return narrowLabel(w, false); }, "probe: \"连接设置\" needs"},
        {"label too narrow, whole as a tool tip", [](QWidget *w) { return narrowLabel(w, true); }, ""},
        {"placeholder elided", [](QWidget *w) { return placeholderEdit(w, 120); }, "probe placeholder:"},
        {"placeholder whole", [](QWidget *w) { return placeholderEdit(w, 400); }, ""},
        {"path cut", [](QWidget *w) { return pathEdit(w, false); }, "probe: \"/root/Documents"},
        {"path cut, whole as a tool tip", [](QWidget *w) { return pathEdit(w, true); }, ""},
        {"combo item cut", [](QWidget *w) { return combo(w, 100); }, "probe item 1: \"Around_Circle\""},
        {"combo items whole", [](QWidget *w) { return combo(w, 200); }, ""},
        {"cell elided", [](QWidget *w) { return table(w, false); }, "probe cell 0,0:"},
        {"cell elided, whole as a tool tip", [](QWidget *w) { return table(w, true); }, ""},
        {"button clipped by its parent", clippedButton, "probe: \"全不选\" shows only 40x30 of 80x30"},
        {"yellow on a light panel", [](QWidget *w) { return colouredLabel(w, "color:#FFFF00;"); }, "probe: #ffff00 on #f3f3f3"},
        {"dark text on a light panel", [](QWidget *w) { return colouredLabel(w, "color:#2A2E3B;"); }, ""},
        {"field text on its own colour", [](QWidget *w) { return textField(w, "QTextEdit{background:#3B3B3B;color:#2A2E3B;}"); },
         "probe: #2a2e3b on #3b3b3b"},
        {"field text that reads", [](QWidget *w) { return textField(w, "QTextEdit{background:#F1F1F1;color:#2A2E3B;}"); }, ""},
    };
    return all;
}

}  // namespace

class TestScreenAudit : public QObject
{
    Q_OBJECT
private slots:
    void findsWhatCannotBeRead_data()
    {
        // Rows carry an index into cases() rather than the Case, so Case needs no metatype
        // registration.
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }

    void findsWhatCannotBeRead()
    {
        QFETCH(int, index);
        const Case &c = cases().at(index);
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(c.build(&window));
        // The stretch keeps the probe at its own height at the top instead of spreading it over
        // the window.
        layout->addStretch();
        window.resize(420, 200);
        window.show();
        // The audits measure the shown, laid-out window, so they wait until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList lines = ScreenAudit::misfits(&window) + ScreenAudit::lowContrast(&window);
        const QString found = QString::fromUtf8(c.found);
        if (found.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
            return;
        }
        // Exactly one line: a case that also trips some other check fails rather than passing on
        // its first line.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(found), qPrintable(lines.first()));
    }
};

QTEST_MAIN(TestScreenAudit)
#include "tst_screenaudit.moc"
