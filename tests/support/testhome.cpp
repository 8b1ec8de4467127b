// Every test program runs in a home of its own, new and empty at each run:
// what the station keeps under HOME (its data folder with the settings, logs
// and tiles; Qt's and QtWebEngine's caches) never reaches the user's home and
// never meets what an earlier run left there. The processes a test starts
// inherit it. The user's XDG folders would lead past it, so they go.
// Linked into every test program (cmake/StationHelpers.cmake); it is set up
// before any other static object of the program.
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

struct TestHome {
    TestHome()
    {
        if (!dir.isValid())
            qFatal("no home for the test: %s", qPrintable(dir.errorString()));
        qputenv("HOME", dir.path().toLocal8Bit());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "XDG_DOCUMENTS_DIR"})
            qunsetenv(name);
    }
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/station-test-home-XXXXXX")};
};

__attribute__((init_priority(101))) const TestHome testHome;

} // namespace
