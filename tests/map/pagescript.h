#pragma once

#include <QString>
#include <QVariant>

class QWebEnginePage;

// Runs a script in the page and waits for its result (an invalid variant
// after ten seconds without answer).
QVariant runScript(QWebEnginePage *page, const QString &script);

// A real DOM mouse event of that type at a pixel of the map area.
void dispatchMouse(QWebEnginePage *page, const char *type, int x, int y);
