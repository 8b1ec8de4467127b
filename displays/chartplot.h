#pragma once
// The planar chart's plot widget, telling how long each paint took: putting
// its layers on the window costs about as much as drawing them, and the
// chart paces its redraws by both. Only chart sources include this header:
// it pulls in QCustomPlot.

#include <qcustomplot.h>

class ChartPlot : public QCustomPlot
{
    Q_OBJECT
public:
    using QCustomPlot::QCustomPlot;

signals:
    void painted(double costMs);

protected:
    void paintEvent(QPaintEvent *event) override;
};
