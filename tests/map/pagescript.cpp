/*
 * Helpers for the map tests drive a QWebEnginePage from C++. runScript turns the page's
 * asynchronous script call into a blocking wait, and dispatchMouse uses runScript to send
 * synthetic mouse events to the map element, relying on a global map variable in the page.
 */
#include "pagescript.h"

#include <QDebug>
#include <QTest>
#include <QWebEnginePage>

QVariant runScript(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    // runJavaScript answers through the callback on a later turn of the event loop, so the result
    // is captured into locals.
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    // qWaitFor keeps the event loop running for up to ten seconds. After a timeout the result is
    // still an invalid QVariant, and that is what is returned.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning() << "script did not answer:" << script;
    return result;
}

void dispatchMouse(QWebEnginePage *page, const char *type, int x, int y)
{
    // The pixel is relative to the map container: its bounding rectangle turns x and y into client
    // coordinates. The event bubbles so listeners above the container see it, and button 0 is the
    // primary button.
    runScript(page, QStringLiteral("(function(){var c = map.getContainer(); var r = c.getBoundingClientRect();"
                                   "c.dispatchEvent(new MouseEvent('%1', {bubbles: true, cancelable: true,"
                                   " view: window, clientX: r.left + %2, clientY: r.top + %3, button: 0}));})()")
                        .arg(QLatin1String(type))
                        .arg(x)
                        .arg(y));
}
