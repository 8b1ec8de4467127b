// The planar chart is fed every 10 ms per vehicle and redrawn while shown when
// something changed: time one feed pass over all vehicles, one redraw after a
// pass (the vehicles' layer), and one full replot (axes and legend too), with N
// vehicles whose tracks are full. Run with QT_QPA_PLATFORM=offscreen.
#include "frmlinestyle.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace {

QTemporaryDir *iconDir;

QString iconPath()
{
    const QString path = iconDir->filePath("icon.png");
    if (!QFile::exists(path)) {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(QColor(20, 120, 220));
        image.save(path);
    }
    return path;
}

// N vehicles: UAV 1..127 first, then UGVs, as the fleet keys them.
QVector<int> fleetIds(int n)
{
    QVector<int> ids;
    for (int k = 1; k <= n; ++k) ids.append(k <= 127 ? k : -(k - 127));
    return ids;
}

// A shown chart of N vehicles whose tracks are full, ten of them fenced.
struct Chart {
    QString icon = iconPath();
    QVector<int> ids;
    std::unique_ptr<frmLineStyle> page = std::make_unique<frmLineStyle>();
    QCustomPlot *plot = static_cast<QCustomPlot *>(page->chartWidget());
    int tick = 0;

    explicit Chart(int n) : ids(fleetIds(n))
    {
        page->resize(1280, 800);
        page->show();
        for (int id : ids) page->addRobot(id, QString("V%1").arg(id), icon, 10.0);
        for (int k = 0; k < std::min(n, 10); ++k)
            page->setGeoFence(ids[k], QPointF(25 + k, 25 + k), QPointF(-25 - k, -25 - k));
        while (tick < 60) feed();
        page->redraw();
    }
    void feed()
    {
        for (int id : ids) {
            const double a = tick * 0.02 + id;
            page->updateRobotPoint(id, 20 * std::cos(a), 20 * std::sin(a), 1, tick % 360, icon);
        }
        ++tick;
    }
};

void BM_Redraw(benchmark::State &state)
{
    Chart chart(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        chart.feed();
        state.ResumeTiming();
        chart.page->redraw();
    }
    state.counters["items"] = chart.plot->itemCount();
}

void BM_FullReplot(benchmark::State &state)
{
    Chart chart(int(state.range(0)));
    for (auto _ : state) chart.plot->replot(QCustomPlot::rpImmediateRefresh);
}

void BM_FeedPass(benchmark::State &state)
{
    Chart chart(int(state.range(0)));
    for (auto _ : state) chart.feed();
}

}  // namespace

BENCHMARK(BM_Redraw)->Arg(10)->Arg(50)->Arg(255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReplot)->Arg(10)->Arg(50)->Arg(255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedPass)->Arg(10)->Arg(50)->Arg(255)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    iconDir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
