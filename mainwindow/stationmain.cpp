#include "stationmain.h"

#include "appinit.h"
#include "apphelpers.h"
#include "frmmain.h"
#include "messagebox.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QSharedMemory>
#include <QTimer>
#include <memory>

namespace {

const char *const kInstanceKey = "CorvanthelGroundStation-Zel";

// The segment stays held until the process ends; attaching and detaching
// first releases one left behind by an instance that died.
bool acquireSingleInstance()
{
    static QSharedMemory *const segment = new QSharedMemory(QString::fromLatin1(kInstanceKey));
    if (segment->create(1, QSharedMemory::ReadWrite))
        return true;
    if (segment->attach(QSharedMemory::ReadWrite))
        segment->detach();
    return segment->create(1, QSharedMemory::ReadWrite);
}

// Closing the main window ends the station, whatever else is still open: a
// window without an owner (a box, a tool) would otherwise keep the event loop
// running, and with it the receive ports and the single-instance key.
class EndOnClose : public QObject
{
public:
    explicit EndOnClose(QWidget *window)
        : QObject(window), window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Decided once the close has been handled: a refused close ends nothing.
        if (watched == window && event->type() == QEvent::Close)
            QTimer::singleShot(0, this, [this] {
                if (!window->isVisible())
                    QCoreApplication::quit();
            });
        return false;
    }

private:
    QWidget *window;
};

} // namespace

void setStationFont()
{
    // "MicroSoft Yahei" is not on Linux desktops: let a CJK font Debian ships
    // stand in for it, so Chinese texts never show as empty boxes.
    QFont::insertSubstitutions(QStringLiteral("MicroSoft Yahei"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK TC"),
                                QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")});
    setAppFont(12);
}

int stationMain(int &argc, char **argv)
{
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1.5");
    QGuiApplication::setDesktopSettingsAware(false);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);

    auto app = std::make_unique<QApplication>(argc, argv);
    AppInit::Instance()->start();
    setStationFont();
    setUtf8Codec(true);

    if (!acquireSingleInstance()) {
        showErrorBox(QObject::tr("该程序已经运行，禁止重复运行！"));
        app.reset();
        return 0;
    }

    int code = 0;
    {
        frmMain window;
        centerOnScreen(&window);
        new EndOnClose(&window);
        window.show();
        window.setupCommunication(argc, argv);
        code = QApplication::exec();
    }
    return code;
}
