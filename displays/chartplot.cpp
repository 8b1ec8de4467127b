/*
 * Times the base class's paint of the plot and emits the cost in milliseconds.
 */
#include "chartplot.h"

#include <QElapsedTimer>

void ChartPlot::paintEvent(QPaintEvent *event)
{
    QElapsedTimer cost;
    cost.start();
    QCustomPlot::paintEvent(event);
    emit painted(cost.nsecsElapsed() / 1e6);
}
