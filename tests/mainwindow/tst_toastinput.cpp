// A toast takes no input: on a real X server, bare and, with
// "--window-manager", under openbox (which puts every window into a frame of
// its own), a click on a button under a toast that has stopped sliding
// reaches the button, and a toast that appears takes the keyboard from no one.
#include "screenview.h"
#include "testdisplay.h"
#include "toast.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

TestDisplay *display = nullptr;
bool managed = false;

// The style the main window gives its toasts.
const QString kToastStyle = QStringLiteral(
    "QLabel{    color:#FFFFFF;    font:15px;    font-weight:500;    background-color:rgba(0,0,0,90);    padding:3px;    "
    "border-radius:5;}");

} // namespace

class TestToastInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { view = std::make_unique<ScreenView>(display->name()); }

    void clickUnderAToastReachesTheButton()
    {
        // A window as the operator has it: a field being typed in, and a
        // button where the toasts come to rest, a quarter up from the bottom.
        QWidget window;
        window.setWindowTitle(QStringLiteral("toast input"));
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        auto *button = new QPushButton(QStringLiteral("加载"), &window);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(field);
        layout->addWidget(button, 1);
        window.setGeometry(200, 150, 600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (managed)
            QTRY_VERIFY(view->stacking().contains(window.winId()));
        window.activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        const ScreenView::WindowId active = managed ? view->activeWindow() : 0;

        QSignalSpy clicks(button, &QPushButton::clicked);
        // A toast stays 400 ms once it has stopped: one whose stay has run out
        // before it was seen there on the screen is followed by another.
        bool clickedUnderToast = false;
        for (int attempt = 0; attempt < 10 && !clickedUnderToast; ++attempt) {
            QPointer<Toast> toast = new Toast(&window, QStringLiteral("INFO UAV1 起飞成功"), 6, 6, kToastStyle);
            toast->showAnimation();
            QPoint target;
            QTRY_VERIFY_WITH_TIMEOUT(!toast || restsOnScreen(toast, &target), 10000);
            if (!toast)
                continue;
            QVERIFY(QRect(button->mapToGlobal(QPoint()), button->size()).contains(target));
            // The toast came and took the keyboard from no one.
            QVERIFY(field->hasFocus());
            if (managed)
                QCOMPARE(view->activeWindow(), active);
            // Nothing runs in this process between the look and the click,
            // so the toast cannot have gone: the click lands where it lies.
            display->movePointer(target);
            display->pressButton(1);
            display->releaseButton(1);
            clickedUnderToast = true;
            QTRY_COMPARE_WITH_TIMEOUT(clicks.count(), 1, 10000);
            delete toast;
        }
        QVERIFY2(clickedUnderToast, "no toast was seen at rest on the screen");
    }

private:
    // The toast lies where it stops, shown on the screen and, under a window
    // manager, in its frame there; target is its middle on the screen.
    bool restsOnScreen(Toast *toast, QPoint *target)
    {
        if (toast->pos().y() != toast->endYPos())
            return false;
        const QRect onScreen = view->frame(toast->winId());
        if (!view->viewable(toast->winId()) || onScreen.top() != toast->endYPos())
            return false;
        *target = onScreen.center();
        return true;
    }

    std::unique_ptr<ScreenView> view;
};

int main(int argc, char *argv[])
{
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window-manager") == 0)
            managed = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    TestDisplay x;
    if (!x.start(false, 1024, 768) || (managed && !x.startWindowManager())) {
        qCritical("cannot start the test's X server%s", managed ? " with a window manager" : "");
        return 1;
    }
    display = &x;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(count, args.data());
    TestToastInput test;
    return QTest::qExec(&test, count, args.data());
}

#include "tst_toastinput.moc"
