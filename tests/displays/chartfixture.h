#pragma once
// Small helpers for chart tests: solid icons on disk and access to the chart.

#include "frmlinestyle.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <qcustomplot.h>

inline QString solidIcon(const QTemporaryDir &dir, const QString &name, const QColor &colour, int size = 16)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name + ".png");
    image.save(path);
    return path;
}

inline QCustomPlot *plotOf(const frmLineStyle &page)
{
    return static_cast<QCustomPlot *>(page.chartWidget());
}
