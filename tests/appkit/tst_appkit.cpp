/*
 * Exercises the application toolkit headless-free through Qt Test: the drag event filter of
 * AppInit, the screen, centring and fitting arithmetic behind window placement, the frameless,
 * font, codec, table and shadow helpers, and the message boxes. Pure functions such as
 * screenIndexAt, centeredPosition, fittedGeometry, framePositionInside and steppedBoxPosition are
 * checked through data tables of worked numbers. The drag filter keeps one drag state for the
 * whole process, so init releases any drag before each case and feed calls the filter directly
 * without installing it. The box cases use real windows, and some wait for the window manager to
 * settle positions.
 */
#include "apphelpers.h"
#include "appinit.h"
#include "messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QTableView>
#include <QTextCodec>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Press, move and release as the drag filter sees them: screen positions only.
struct MouseStep {
    // Press, move or release; feed derives the held buttons from it.
    QEvent::Type type;
    Qt::MouseButton button;
    // Only the screen position matters to the filter; the local position is always 0,0.
    QPoint global;
};

// Returns whether the filter consumed the event. A release holds no buttons, and any other step
// holds just its own button, as a real mouse reports them.
bool feed(QWidget *widget, const MouseStep &step)
{
    const Qt::MouseButtons buttons = step.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(step.button);
    QMouseEvent event(step.type, QPointF(0, 0), QPointF(step.global), QPointF(step.global), step.button, buttons,
                      Qt::NoModifier);
    // Calls the filter by hand, so these cases need no filter installed on the application.
    return AppInit::Instance()->eventFilter(widget, &event);
}

}  // namespace

// Registered so the data-driven cases can carry screen lists and mouse steps in their columns.
Q_DECLARE_METATYPE(QList<QRect>)
Q_DECLARE_METATYPE(MouseStep)

class TestAppKit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void dragFilter_data();
    void dragFilter();
    void dragStateIsSharedAcrossWindows();
    void dragFilterInstalledOnApplication();
    void screenChoice_data();
    void screenChoice();
    void centring_data();
    void centring();
    void fitting_data();
    void fitting();
    void centringReadsTheMinimumOfNow();
    void frameKeptInside_data();
    void frameKeptInside();
    void framelessFlags();
    void fontAndCodec();
    void tableViewSetup();
    void dropShadow();
    void boxConstruction_data();
    void boxConstruction();
    void showMessageBoxTypes();
    void questionAnsweredByOperator();
    void boxOfItsOwnBelongsToTheWindow();
    void keyedBoxIsRaisedNotRepeated();
    void boxStepping_data();
    void boxStepping();
    void manyBoxesEachInAPlaceOfTheirOwn();
    void openBoxesNeverCoverEachOther();
};

// The drag state is shared by every window (see dragStateIsSharedAcrossWindows), so a press left
// by one case would move the next case's window on its first move.
void TestAppKit::init()
{
    // Clear any drag left by the previous case.
    QWidget w;
    w.setProperty("canMove", true);
    feed(&w, {QEvent::MouseButtonRelease, Qt::LeftButton, {}});
}

void TestAppKit::dragFilter_data()
{
    QTest::addColumn<bool>("canMove");
    QTest::addColumn<QVector<MouseStep>>("steps");
    QTest::addColumn<QVector<bool>>("consumed");
    QTest::addColumn<QPoint>("finalPos");

    // Worked case: the press at 110,60 lies 10,10 inside the widget at 100,50, so the move to
    // 150,90 places it at 150-10, 90-10 = 140,80.
    const QPoint start(100, 50);  // the widget's position; pressed 10,10 inside it
    // The press itself is never consumed; only the move that drags is.
    QTest::newRow("left drag moves and consumes the move")
        << true
        << QVector<MouseStep>{{QEvent::MouseButtonPress, Qt::LeftButton, {110, 60}},
                              {QEvent::MouseMove, Qt::LeftButton, {150, 90}}}
        << QVector<bool>{false, true} << QPoint(140, 80);
    QTest::newRow("right press starts no drag")
        << true
        << QVector<MouseStep>{{QEvent::MouseButtonPress, Qt::RightButton, {110, 60}},
                              {QEvent::MouseMove, Qt::RightButton, {150, 90}}}
        << QVector<bool>{false, false} << start;
    QTest::newRow("move without press")
        << true << QVector<MouseStep>{{QEvent::MouseMove, Qt::NoButton, {150, 90}}} << QVector<bool>{false} << start;
    // The release is of the right button yet still ends the left-button drag, so the later move
    // changes nothing.
    QTest::newRow("any release ends the drag")
        << true
        << QVector<MouseStep>{{QEvent::MouseButtonPress, Qt::LeftButton, {110, 60}},
                              {QEvent::MouseButtonRelease, Qt::RightButton, {120, 60}},
                              {QEvent::MouseMove, Qt::NoButton, {300, 300}}}
        << QVector<bool>{false, false, false} << start;
    // Without the canMove property the left drag is ignored and nothing is consumed.
    QTest::newRow("window without canMove")
        << false
        << QVector<MouseStep>{{QEvent::MouseButtonPress, Qt::LeftButton, {110, 60}},
                              {QEvent::MouseMove, Qt::LeftButton, {150, 90}}}
        << QVector<bool>{false, false} << start;
}

void TestAppKit::dragFilter()
{
    QFETCH(bool, canMove);
    QFETCH(QVector<MouseStep>, steps);
    QFETCH(QVector<bool>, consumed);
    QFETCH(QPoint, finalPos);

    QWidget window;
    window.move(100, 50);
    window.setProperty("canMove", canMove);
    // Each step's consumed result is checked in order before the final position.
    for (int i = 0; i < steps.size(); ++i) QCOMPARE(feed(&window, steps[i]), consumed[i]);
    QCOMPARE(window.pos(), finalPos);
}

void TestAppKit::dragStateIsSharedAcrossWindows()
{
    QWidget a, b;
    a.move(0, 0);
    b.move(500, 500);
    a.setProperty("canMove", true);
    b.setProperty("canMove", true);
    // Offset 5,5 from a's top-left at 0,0; moving to 25,15 then puts b at 20,10.
    feed(&a, {QEvent::MouseButtonPress, Qt::LeftButton, {5, 5}});
    // The press offset of window a now drives window b.
    QVERIFY(feed(&b, {QEvent::MouseMove, Qt::LeftButton, {25, 15}}));
    QCOMPARE(b.pos(), QPoint(20, 10));
    feed(&b, {QEvent::MouseButtonRelease, Qt::LeftButton, {25, 15}});
    // After the release no drag is left, so a plain move is not consumed.
    QVERIFY(!feed(&a, {QEvent::MouseMove, Qt::NoButton, {50, 50}}));
}

void TestAppKit::dragFilterInstalledOnApplication()
{
    // start installs the filter on the application, so events sent to the window pass through it.
    AppInit::Instance()->start();
    QWidget window;
    makeFrameless(&window, false, false, true);
    window.move(100, 100);
    // Global 101,101 is 1,1 inside the window at 100,100; the move to 201,151 so places it at
    // 200,150.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(101, 101), QPointF(101, 101), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(201, 151), QPointF(201, 151), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QCOMPARE(window.pos(), QPoint(200, 150));
    // Removed again so later cases run with no application-wide filter moving their windows.
    qApp->removeEventFilter(AppInit::Instance());
}

void TestAppKit::screenChoice_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("index");
    const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // A cursor on no screen falls back to index 0.
    QTest::newRow("one screen, cursor outside") << QList<QRect>{QRect(0, 0, 800, 600)} << QPoint(5000, 5000) << 0;
    QTest::newRow("cursor on the second") << two << QPoint(2000, 100) << 1;
    // The left edge of a screen belongs to it: 1920,0 is on the second screen, not the first.
    QTest::newRow("left edge of the second") << two << QPoint(1920, 0) << 1;
    QTest::newRow("cursor on no screen") << two << QPoint(-10, -10) << 0;
    // 60,60 lies on both overlapping screens; the first listed wins.
    QTest::newRow("first listed wins on overlap") << QList<QRect>{QRect(0, 0, 100, 100), QRect(50, 50, 100, 100)}
                                                  << QPoint(60, 60) << 0;
}

void TestAppKit::screenChoice()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, cursor);
    QFETCH(int, index);
    QCOMPARE(screenIndexAt(screens, cursor), index);
}

void TestAppKit::centring_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("pos");
    // (1920 - 1000) / 2 = 460 and (1040 - 600) / 2 = 220.
    QTest::newRow("even") << QRect(0, 0, 1920, 1040) << QSize(1000, 600) << QPoint(460, 220);
    // 1920 + 1281/2 - 501/2 = 1920 + 640 - 250 = 2310, and 1023/2 - 301/2 = 511 - 150 = 361.
    QTest::newRow("odd sizes truncate each term") << QRect(1920, 0, 1281, 1023) << QSize(501, 301) << QPoint(2310, 361);
    // The larger window gets negative positions: 400 - 500 = -100 and 300 - 350 = -50.
    QTest::newRow("window larger than area") << QRect(0, 0, 800, 600) << QSize(1001, 701) << QPoint(-100, -50);
}

void TestAppKit::centring()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QFETCH(QPoint, pos);
    QCOMPARE(centeredPosition(area, size), pos);

    QWidget window;
    window.resize(size);
    centerOnScreen(&window);
    // centerOnScreen must agree with fittedGeometry on the available area of the screen, with no
    // minimum size.
    QCOMPARE(window.geometry(), fittedGeometry(screenRect(true), size, QSize()));
}

void TestAppKit::fitting_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");
    const QSize window(1216, 948);
    // (1920 - 1216) / 2 = 352 and (1080 - 948) / 2 = 66; the minimum plays no part when the window
    // fits.
    QTest::newRow("larger screen: own size, centred") << QRect(0, 0, 1920, 1080) << window << QSize(800, 600)
                                                      << QRect(352, 66, 1216, 948);
    QTest::newRow("screen of the window's size") << QRect(0, 0, 1216, 948) << window << QSize() << QRect(0, 0, 1216, 948);
    // The height is cut to 800, the width stays and centres at (1280 - 1216) / 2 = 32.
    QTest::newRow("lower screen: height shrunk") << QRect(0, 0, 1280, 800) << window << QSize(800, 600)
                                                 << QRect(32, 0, 1216, 800);
    // The area begins at y 28, so the shrunk window starts there, not at 0.
    QTest::newRow("panel at the top") << QRect(0, 28, 1280, 772) << window << QSize() << QRect(32, 28, 1216, 772);
    QTest::newRow("narrower and lower") << QRect(0, 0, 1024, 768) << window << QSize() << QRect(0, 0, 1024, 768);
    // Centred in the second screen's own area: 1920 + (1366 - 1216) / 2 = 1995.
    QTest::newRow("second screen") << QRect(1920, 0, 1366, 768) << window << QSize() << QRect(1995, 0, 1216, 768);
    // A minimum of 1000x700 above the 800x600 area wins over the screen, and the window keeps the
    // area's top-left corner.
    QTest::newRow("minimum above the screen: top-left kept inside")
        << QRect(100, 50, 800, 600) << window << QSize(1000, 700) << QRect(100, 50, 1000, 700);
    QTest::newRow("odd area keeps the centring arithmetic") << QRect(1920, 0, 1281, 1023) << QSize(501, 301) << QSize()
                                                            << QRect(2310, 361, 501, 301);
}

void TestAppKit::fitting()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);
    QCOMPARE(fittedGeometry(available, size, minimum), expected);
}

// A window whose nested column lost its tallest part after its layouts last
// ran, as the main window's panels are trimmed while it is built: it opens
// at the minimum it has now and keeps its height as it is shown.
void TestAppKit::centringReadsTheMinimumOfNow()
{
    const QRect available = screenRect(true);
    QWidget window;
    auto *top = new QVBoxLayout(&window);
    auto *page = new QWidget(&window);
    auto *row = new QHBoxLayout(page);
    auto *column = new QVBoxLayout;
    row->addLayout(column);
    auto *tall = new QWidget(page);
    // The tall child alone needs more than the screen's height, so the layout's minimum is above
    // the screen while it is shown.
    tall->setMinimumHeight(available.height() + 100);
    auto *rest = new QWidget(page);
    rest->setMinimumHeight(available.height() / 2);
    column->addWidget(tall);
    column->addWidget(rest);
    top->addWidget(page);
    // The layouts run once with the tall child present, then it is hidden: the window's stored
    // minimum is stale until the layouts run again.
    window.layout()->activate();
    tall->hide();

    // Asks for more height than the screen has; centerOnScreen must cut it back to the screen,
    // which only works if it reads the minimum without the hidden child.
    window.resize(available.width() / 2, available.height() + 200);
    centerOnScreen(&window);
    QVERIFY(window.height() <= available.height());
    const QRect opened = window.geometry();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    // Showing runs the layouts again; the size must not grow back.
    QCOMPARE(window.geometry().size(), opened.size());
}

void TestAppKit::frameKeptInside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("inside: unmoved") << QRect(100, 50, 744, 301) << screen << QPoint(100, 50);
    QTest::newRow("touching every edge: unmoved") << QRect(0, 0, 1024, 768) << screen << QPoint(0, 0);
    // A frame just above and left of the screen is pulled in to 0,0.
    QTest::newRow("title bar above the screen") << QRect(-1, -20, 744, 301) << screen << QPoint(0, 0);
    // Moved left until its right edge meets the screen: 1024 - 744 = 280.
    QTest::newRow("past the right edge") << QRect(400, 100, 744, 301) << screen << QPoint(280, 100);
    // Moved up until its bottom edge meets the screen: 768 - 301 = 467.
    QTest::newRow("past the bottom edge") << QRect(30, 600, 744, 301) << screen << QPoint(30, 467);
    // A frame bigger than the area keeps its top-left corner on the area, as fittedGeometry does.
    QTest::newRow("larger than the area: top-left kept inside") << QRect(-50, -40, 1100, 800) << screen << QPoint(0, 0);
    QTest::newRow("panel at the top") << QRect(32, 0, 744, 301) << QRect(0, 28, 1280, 772) << QPoint(32, 28);
    // The area starts at x 1920, so the frame moves right to it and down to y 0.
    QTest::newRow("second screen") << QRect(1900, -20, 744, 301) << QRect(1920, 0, 1366, 768) << QPoint(1920, 0);
}

void TestAppKit::frameKeptInside()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(framePositionInside(frame, area), expected);
}

void TestAppKit::framelessFlags()
{
    QWidget plain;
    makeFrameless(&plain, false, false, false);
    // With no options the flags are exactly frameless and window, and the window still gets both
    // the form and canMove properties.
    QCOMPARE(plain.windowFlags(), Qt::WindowFlags(Qt::FramelessWindowHint | Qt::Window));
    QVERIFY(plain.property("form").toBool());
    QVERIFY(plain.property("canMove").toBool());

    QWidget all;
    all.setWindowFlags(Qt::Window | Qt::WindowTitleHint);
    makeFrameless(&all, true, true, true);
    const Qt::WindowFlags f = all.windowFlags();
    QVERIFY(f.testFlag(Qt::FramelessWindowHint));
    // Tool, not Window, is the window type when the options are set.
    QCOMPARE(f & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(f.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.testFlag(Qt::WindowMinimizeButtonHint) && f.testFlag(Qt::WindowMaximizeButtonHint));
    // The title hint set before the call is gone.
    QVERIFY(!f.testFlag(Qt::WindowTitleHint));  // flags are replaced, not added to
}

void TestAppKit::fontAndCodec()
{
    QTextCodec *before = QTextCodec::codecForLocale();
    // A known non-UTF-8 codec first, so the false case can show the locale codec is left as it
    // was.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    setUtf8Codec(false);
    QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("ISO-8859-1"));
    setUtf8Codec(true);
    QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
    // Restores the process's locale codec for the cases that follow.
    QTextCodec::setCodecForLocale(before);

    setAppFont(12);
    QCOMPARE(QApplication::font().family(), QStringLiteral("MicroSoft Yahei"));
    QCOMPARE(QApplication::font().pixelSize(), 12);
}

void TestAppKit::tableViewSetup()
{
    QTableView view;
    // Row and header height 25, then the effects of this combination of switches are checked one
    // by one.
    setupTableView(&view, 25, false, true, true);
    QVERIFY(view.property("model").toBool());
    QVERIFY(!view.wordWrap());
    QCOMPARE(view.textElideMode(), Qt::ElideNone);
    QVERIFY(!view.verticalHeader()->isVisibleTo(&view));
    QVERIFY(view.horizontalHeader()->stretchLastSection());
    QCOMPARE(view.horizontalHeader()->height(), 25);
    QCOMPARE(view.verticalHeader()->defaultSectionSize(), 25);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!view.horizontalHeader()->sectionsClickable());
    QCOMPARE(view.editTriggers(), QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked);

    // A second call on the same view overrides the first: editing is turned off and the last
    // section stops stretching.
    setupTableView(&view, 30, true, false, false);
    QCOMPARE(view.editTriggers(), QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
    QVERIFY(!view.horizontalHeader()->stretchLastSection());
}

void TestAppKit::dropShadow()
{
    QWidget w;
    applyDropShadow(&w, 12, 2, 3);
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(w.graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->blurRadius(), 12.0);
    QCOMPARE(shadow->offset(), QPointF(2, 3));
    // The shadow colour is fixed black at alpha 160, whatever the other arguments.
    QCOMPARE(shadow->color(), QColor(0, 0, 0, 160));
}

void TestAppKit::boxConstruction_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    // Each kind maps to a Qt icon, a window title and its button texts; only question and warning
    // boxes have a No button.
    QTest::newRow("information") << int(MessageBoxKind::Information) << int(QMessageBox::Information)
                                 << QStringLiteral("提示") << QStringList{QStringLiteral("确 定")};
    QTest::newRow("error") << int(MessageBoxKind::Error) << int(QMessageBox::Critical) << QStringLiteral("错误")
                           << QStringList{QStringLiteral("确 定")};
    QTest::newRow("question") << int(MessageBoxKind::Question) << int(QMessageBox::Question) << QStringLiteral("询问")
                              << QStringList{QStringLiteral("确 定"), QStringLiteral("取 消")};
    // The warning box keeps the &Yes and &No texts rather than the ones the other kinds use.
    QTest::newRow("warning") << int(MessageBoxKind::Warning) << int(QMessageBox::Warning) << QStringLiteral("警告")
                             << QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")};
}

void TestAppKit::boxConstruction()
{
    QFETCH(int, kind);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    std::unique_ptr<QMessageBox> box(createMessageBox(MessageBoxKind(kind), QStringLiteral("正文")));
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(box->text(), QStringLiteral("正文"));
    // Built without a parent; the unique_ptr owns it here.
    QVERIFY(!box->parent());
    QVERIFY(box->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QCOMPARE(box->button(QMessageBox::Yes)->text(), buttons.value(0));
    if (buttons.size() > 1)
        QCOMPARE(box->button(QMessageBox::No)->text(), buttons.value(1));
    else
        QVERIFY(!box->button(QMessageBox::No));
}

void TestAppKit::showMessageBoxTypes()
{
    QList<QPair<MessageBoxKind, QString>> asked;
    // The hook replaces the real dialogs and answers No to every box; the previous hook is kept to
    // be put back.
    const auto previous = setMessageBoxHook([&](MessageBoxKind kind, const QString &text) {
        asked.append({kind, text});
        return QMessageBox::No;
    });
    // Information returns 0 although the hook answered No.
    QCOMPARE(showMessageBox("a", 0), 0);
    QCOMPARE(showMessageBox("b", 1), 0);
    // Only the question box passes the hook's answer on.
    QCOMPARE(showMessageBox("c", 2), int(QMessageBox::No));
    // Type 3 opens no box at all: the hook is not called and 0 comes back.
    QCOMPARE(showMessageBox("d", 3), 0);
    setMessageBoxHook(previous);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked[0].first, MessageBoxKind::Information);
    QCOMPARE(asked[1].first, MessageBoxKind::Error);
    QCOMPARE(asked[2].first, MessageBoxKind::Question);
    QCOMPARE(asked[2].second, QStringLiteral("c"));
}

void TestAppKit::questionAnsweredByOperator()
{
    // The real modal box: press "取 消" once it is up.
    QString seenTitle;
    // The zero-time timer fires inside the modal box's own event loop, after the box is up, so it
    // can find and answer it.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("取 消")) b->click();
    });
    // The cancel button answers No.
    QCOMPARE(showQuestionBox(QStringLiteral("继续？")), QMessageBox::No);
    QCOMPARE(seenTitle, QStringLiteral("询问"));
}

// A box that opens on its own: not modal, a transient of the owner's window
// (its parent), gone with that window.
void TestAppKit::boxOfItsOwnBelongsToTheWindow()
{
    auto *window = new QWidget;
    auto *inner = new QWidget(window);
    window->show();
    // Passed an inner widget; the box still takes the top-level window as its parent.
    QPointer<QMessageBox> box = showNonModalBox(MessageBoxKind::Error, QStringLiteral("电量不足"), inner);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(box->parentWidget(), window);
    QVERIFY(box->isWindow());
    QCOMPARE(box->windowTitle(), QStringLiteral("错误"));
    QVERIFY(box->windowHandle() && box->windowHandle()->transientParent() == window->windowHandle());
    // Deleting the window deletes the box with it.
    delete window;
    QVERIFY(box.isNull());
}

// The same key while the box is open: that box, with the new text, no second
// one; another key opens its own; once closed, the key opens a new box.
void TestAppKit::keyedBoxIsRaisedNotRepeated()
{
    QWidget window;
    window.show();
    const auto open = [&window] {
        int n = 0;
        for (QMessageBox *b : window.findChildren<QMessageBox *>())
            n += b->isVisible() ? 1 : 0;
        return n;
    };
    // Key k: every later box with the same key while it is open returns this same box.
    QMessageBox *first = showNonModalBox(MessageBoxKind::Error, QStringLiteral("一"), &window, QStringLiteral("k"));
    for (int i = 0; i < 20; ++i)
        QCOMPARE(showNonModalBox(MessageBoxKind::Error, QString::number(i), &window, QStringLiteral("k")), first);
    // The text is that of the last call.
    QCOMPARE(first->text(), QStringLiteral("19"));
    QCOMPARE(open(), 1);
    QMessageBox *other = showNonModalBox(MessageBoxKind::Information, QStringLiteral("二"), &window, QStringLiteral("j"));
    QVERIFY(other != first);
    QCOMPARE(open(), 2);
    // The second box does not lie over the first.
    QVERIFY(other->pos() != first->pos());
    // Boxes without a key never merge.
    showNonModalBox(MessageBoxKind::Information, QStringLiteral("三"), &window);
    // The same text twice without a key still opens two boxes: two unkeyed, plus the k and j
    // boxes, make four.
    showNonModalBox(MessageBoxKind::Information, QStringLiteral("三"), &window);
    QCOMPARE(open(), 4);

    QPointer<QMessageBox> closed = first;
    // Closing the box frees its key, so the next k call opens a fresh box.
    first->close();
    QMessageBox *again = showNonModalBox(MessageBoxKind::Error, QStringLiteral("再"), &window, QStringLiteral("k"));
    QVERIFY(again->isVisible());
    QCOMPARE(again->text(), QStringLiteral("再"));
    // The closed box is deleted afterwards, not at once, hence the retry.
    QTRY_VERIFY(closed.isNull());
    // The closed k box is replaced by the new one, so four are open again.
    QCOMPARE(open(), 4);
}

void TestAppKit::boxStepping_data()
{
    QTest::addColumn<QPoint>("centred");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("taken");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    const QRect laptop(0, 0, 1366, 768);
    const QSize box(400, 150);
    // The centred place of a 400x150 box on 1366x768: (1366 - 400) / 2 = 483 and (768 - 150) / 2 =
    // 309.
    const QPoint c(483, 309);
    // The cascade of places c + k * (28, 28) for k from from to to.
    const auto diagonal = [&c](int from, int to) {
        QList<QPoint> places;
        for (int k = from; k <= to; ++k)
            places << c + QPoint(28, 28) * k;
        return places;
    };
    QTest::newRow("nothing open: centred") << c << box << QList<QPoint>() << laptop << c;
    QTest::newRow("one open there: a step down and right") << c << box << diagonal(0, 0) << laptop << c + QPoint(28, 28);
    // Places 0 to 7 are taken, so the box goes to k = 8: 8 * 28 = 224.
    QTest::newRow("eight open: the ninth is not on the first") << c << box << diagonal(0, 7) << laptop
                                                               << c + QPoint(224, 224);
    // Places 0, 2 and 3 are taken; the first free one, k = 1, is used.
    QTest::newRow("a closed box's place is used again") << c << box << (diagonal(0, 0) + diagonal(2, 3)) << laptop
                                                        << c + QPoint(28, 28);
    // Taken places that are not on the cascade leave the centred place free.
    QTest::newRow("moved boxes elsewhere: centred") << c << box << QList<QPoint>{c + QPoint(1, 0), QPoint(0, 0)} << laptop
                                                    << c;
    // 309 + 11 * 28 = 617 is the last row whose box ends on the screen.
    QTest::newRow("cascade at the bottom edge: the nearest place above")
        << c << box << diagonal(0, 11) << laptop << c + QPoint(-28, -28);
    QTest::newRow("window off the right edge: box kept on the screen")
        << QPoint(1200, 700) << box << QList<QPoint>() << laptop << QPoint(966, 618);
    QTest::newRow("there, one open: the nearest place inside")
        << QPoint(1200, 700) << box << QList<QPoint>{QPoint(966, 618)} << laptop << QPoint(938, 590);
    QTest::newRow("panel at the top") << QPoint(483, 10) << box << QList<QPoint>() << QRect(0, 28, 1366, 740)
                                      << QPoint(483, 28);
    QTest::newRow("second screen") << QPoint(1800, 300) << box << QList<QPoint>() << QRect(1366, 0, 1024, 768)
                                   << QPoint(1800, 300);
    QTest::newRow("box larger than the screen: its top-left corner")
        << QPoint(-50, -40) << QSize(1500, 900) << QList<QPoint>() << laptop << QPoint(0, 0);
    // With every place taken and none left on the screen, the box shares the only place there is.
    QTest::newRow("no place left: shares the one there is")
        << QPoint(-50, -40) << QSize(1500, 900) << QList<QPoint>{QPoint(0, 0)} << laptop << QPoint(0, 0);
}

void TestAppKit::boxStepping()
{
    QFETCH(QPoint, centred);
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, taken);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(steppedBoxPosition(centred, size, taken, area), expected);
}

// Boxes open and close in any order on a 768-high screen: each new one has a
// place no open box holds, and lies wholly on the screen.
void TestAppKit::manyBoxesEachInAPlaceOfTheirOwn()
{
    const QRect laptop(0, 0, 1366, 768);
    const QSize box(420, 160);
    // Centred for 420x160 on 1366x768: (1366 - 420) / 2 = 473 and (768 - 160) / 2 = 304.
    const QPoint centred(473, 304);
    QList<QPoint> open;
    for (int i = 0; i < 300; ++i) {
        // Every seventh box, from the fourth on, one open box closes; by the first close three are
        // open, so the index modulo the size is never taken from an empty list.
        if (i % 7 == 3)
            open.removeAt((i * 13) % open.size());  // one closes
        const QPoint p = steppedBoxPosition(centred, box, open, laptop);
        // The message names which of the 300 boxes took a place already held.
        QVERIFY2(!open.contains(p), qPrintable(QStringLiteral("box %1").arg(i)));
        // The whole box, not just its corner, lies on the screen.
        QVERIFY(laptop.contains(QRect(p, box)));
        open << p;
    }
}

// Real boxes on a window: a dozen open, one closes, another opens. Under a
// window manager the boxes settle where they go after they are shown.
void TestAppKit::openBoxesNeverCoverEachOther()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Placement is checked against the available area of the screen the window is on.
    const QRect area = window.screen()->availableGeometry();
    // Every open box in a place of its own, wholly on the screen.
    const auto apart = [&window, &area] {
        QList<QPoint> places;
        for (QMessageBox *b : window.findChildren<QMessageBox *>()) {
            if (!b->isVisible())
                continue;
            // Two visible boxes on one top-left corner, or a frame that leaves the area, fail the
            // check.
            if (places.contains(b->geometry().topLeft()) || !area.contains(b->frameGeometry()))
                return false;
            places << b->geometry().topLeft();
        }
        return true;
    };
    QList<QMessageBox *> boxes;
    for (int i = 0; i < 12; ++i) {
        boxes << showNonModalBox(MessageBoxKind::Information, QStringLiteral("电量不足"), &window);
        // Each box is mapped before the next opens, so each placement sees the boxes before it.
        QVERIFY(QTest::qWaitForWindowExposed(boxes.last()));
    }
    // Retried because a window manager may still move the boxes after they are shown.
    QTRY_VERIFY(apart());
    const QPoint freed = boxes[4]->geometry().topLeft();
    QPointer<QMessageBox> closed = boxes[4];
    boxes[4]->close();
    // Waits until the closed box is deleted, so it is no longer counted as holding its place.
    QTRY_VERIFY(closed.isNull());
    // A box like the others takes the place the closed one left.
    QMessageBox *next = showNonModalBox(MessageBoxKind::Information, QStringLiteral("电量不足"), &window);
    // The new box is of the same kind and size, so it gets the freed place.
    QTRY_COMPARE(next->geometry().topLeft(), freed);
    QTRY_VERIFY(apart());
}

// Generates the main function that runs every slot of TestAppKit inside a QApplication.
QTEST_MAIN(TestAppKit)
#include "tst_appkit.moc"
