/*
 * Draws the planar chart of the swarm: one graph per vehicle holding a single point, a track
 * curve, a target line, geofence rectangles, formation arrows and recorded segments. Feed calls
 * only update in-memory state (markers, tails, tick counts) and mark what changed; the redraw
 * timer asks the pacer whether a redraw is due, then pushes the pending state into the plot and
 * replots only the vehicles layer unless a full redraw was requested. robotIds, markers,
 * targetLines and arrivalTicks are parallel lists whose index i matches graph i, with the fence
 * legend graph, when present, after them.
 */
#include "frmlinestyle.h"

#include "chartgeometry.h"
#include "chartplot.h"
#include "frmlinestyleform.h"
#include "messagebox.h"
#include "smoothgraph.h"

#include <QCheckBox>
#include <QDir>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

#include <algorithm>

using ChartGeometry::chartPoint;

static const QCPLineEnding kArrow(QCPLineEnding::esSpikeArrow, 8, 10);
static const QCPLineEnding kNoHead(QCPLineEnding::esNone, 8, 10);

// The redraw timer's period, the most of the GUI thread that drawing the
// chart and painting it onto the window may take (as timed; the switches over
// the chart and handing the window to the display cost a little more), and
// the longest a change waits to be drawn.
constexpr int kRedrawMs = 10;
constexpr double kDrawShare = 0.04;
constexpr int kLongestRedrawGapMs = 100;

frmLineStyle::frmLineStyle(QWidget *parent)
    : QWidget(parent), ui(new frmLineStyleForm), pacer(kRedrawMs, kDrawShare, kLongestRedrawGapMs)
{
    clock.start();
    ui->setupUi(this);
    initForm();
    ui->geo_fence_checkbox->setStyleSheet(QStringLiteral("color:black;font:12px"));
    ui->trajectory_checkbox->setStyleSheet(QStringLiteral("color:black;font:12px"));
    connect(ui->geo_fence_checkbox, SIGNAL(clicked()), this, SLOT(setGeoFenceEnabled()));
    connect(ui->trajectory_checkbox, SIGNAL(clicked()), this, SLOT(setTrajectoryEnabled()));
    // Each paint's measured cost goes to the pacer alongside the draw cost that updateShow
    // reports.
    connect(ui->customPlot, &ChartPlot::painted, this, [this](double costMs) { pacer.painted(costMs); });
}

frmLineStyle::~frmLineStyle()
{
    if (planeMapTimer) {
        planeMapTimer->stop();
        planeMapTimer->deleteLater();
    }
    updateShowTimer->stop();
    updateShowTimer->deleteLater();
    delete ui;
}

QWidget *frmLineStyle::chartWidget() const
{
    return ui->customPlot;
}

void frmLineStyle::initForm()
{
    QCustomPlot *plot = ui->customPlot;
    plot->legend->setVisible(true);
    plot->legend->setFont(QFont(QStringLiteral("Helvetica"), 9));
    // Both axes are widened by 10% around their current centre.
    plot->yAxis->scaleRange(1.1, plot->yAxis->range().center());
    plot->xAxis->scaleRange(1.1, plot->xAxis->range().center());
    plot->xAxis->setTicks(true);
    plot->yAxis->setTicks(true);
    plot->xAxis->setTickLabels(true);
    plot->yAxis->setTickLabels(true);
    plot->axisRect()->setupFullAxesBox(false);
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // A new top row holds the East title, so the x axis carries no label of its own while the y
    // axis is labelled North.
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(
        0, 0, new QCPTextElement(plot, QStringLiteral("East"), QFont(QStringLiteral("sans"), 12, QFont::Bold)));
    plot->yAxis->setLabel(QStringLiteral("North"));
    plot->yAxis->setLabelFont(QFont(QStringLiteral("sans"), 12, QFont::Bold));
    // Everything that moves is drawn on a layer of its own, above the grid and
    // below the axes and legend, which are redrawn only when they change.
    plot->addLayer(QStringLiteral("vehicles"), plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    vehicleLayer = plot->layer(QStringLiteral("vehicles"));
    vehicleLayer->setMode(QCPLayer::lmBuffered);
    // As the current layer it receives every graph, curve and item created from here on, which is
    // why toggling fences or tracks only needs the vehicles layer redrawn.
    plot->setCurrentLayer(vehicleLayer);
    // Every buffer is painted onto the window at each redraw; the overlay
    // (the library's selection rectangle, unused here) needs none of its own.
    plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    // Created without a parent; the destructor stops it and schedules its deletion.
    updateShowTimer = new QTimer;
    connect(updateShowTimer, SIGNAL(timeout()), this, SLOT(updateShow()));
}

void frmLineStyle::showEvent(QShowEvent *)
{
    if (planeMapTimer) planeMapTimer->start(kRedrawMs);
    updateShowTimer->start(kRedrawMs);
    // Tracks kept from before the page was hidden would join old positions
    // to new ones: they start again from here.
    if (tracksOutdated) {
        for (Track &track : tracks) {
            // Marking the emptied tail pending makes the next redraw push the empty curve, wiping
            // the old line.
            track.tail.clear();
            track.pending = true;
        }
        tracksOutdated = false;
    }
    // Brought up to date with what the feed kept while the page was hidden.
    everythingChanged();
}

void frmLineStyle::hideEvent(QHideEvent *)
{
    // Nothing is drawn while hidden; the feed goes on while a recording or a
    // target counts its ticks (needsFeed).
    updateShowTimer->stop();
}

void frmLineStyle::vehiclesChanged()
{
    // Only the vehicles layer needs redrawing; fullRedraw stays as it is.
    pacer.changed();
}

void frmLineStyle::everythingChanged()
{
    // Stays set until the next redraw, which then replots every layer instead of just the vehicles
    // layer.
    fullRedraw = true;
    pacer.changed();
}

void frmLineStyle::updateShow()
{
    const qint64 now = clock.elapsed();
    // A hidden page never draws, and a change waits until the pacer reports a redraw due at this
    // time.
    if (!isVisible() || !pacer.due(now)) return;
    QElapsedTimer cost;
    cost.start();
    redraw();
    // The pacer gets both the time of this redraw and how long it took, in milliseconds.
    pacer.drawn(now, cost.nsecsElapsed() / 1e6);
}

void frmLineStyle::redraw()
{
    bringChartUpToDate();
    // A full redraw replots every layer; otherwise only the vehicles layer's buffer is redrawn.
    if (fullRedraw)
        ui->customPlot->replot(QCustomPlot::rpRefreshHint);
    else
        vehicleLayer->replot();
    fullRedraw = false;
}

void frmLineStyle::bringChartUpToDate()
{
    QCustomPlot *plot = ui->customPlot;
    // Marker i belongs to graph i; a pending marker replaces that graph's data with its one
    // current point.
    for (int i = 0; i < markers.size(); ++i) {
        Marker &m = markers[i];
        if (!m.pending) continue;
        m.pending = false;
        QCPGraph *graph = plot->graph(i);
        graph->data()->clear();
        graph->addData(m.point.x(), m.point.y());
        if (i < ChartGeometry::kTurnedIcons) turnIcon(i, m.icon, m.yawDeg);
    }
    for (Track &track : tracks) {
        if (!track.pending) continue;
        track.pending = false;
        // Points are ordered by a running number, oldest first.
        QVector<QCPCurveData> points;
        points.reserve(track.tail.size());
        for (int k = 0; k < track.tail.size(); ++k) {
            const QPointF p = track.tail.at(k);
            points.append(QCPCurveData(k, p.x(), p.y()));
        }
        // Because the keys only increase, set is told the data is already sorted.
        track.curve->data()->set(points, true);
    }
    // Recorded segments are added incrementally for each vehicle being recorded.
    for (auto it = recordLines.cbegin(); it != recordLines.cend(); ++it) drawRecordSegments(it.key());
}

QColor frmLineStyle::randomColor()
{
    // Seeded from the time of day plus a counter, so two vehicles added within
    // one second still differ.
    const QTime t = QTime::currentTime().addSecs(colorCounter++);
    // Example: at 10:00:00 with the counter at 3 the seed is 36003, so the same second and counter
    // give the same colour.
    QRandomGenerator generator(quint32(QTime(0, 0).secsTo(t)));
    const int red = int(generator.bounded(256));
    const int green = int(generator.bounded(256));
    const int blue = int(generator.bounded(256));
    return QColor(red, green, blue, 255);
}

SmoothGraph *frmLineStyle::addChartGraph()
{
    // The chart owns the graph once it is registered by the constructor.
    return new SmoothGraph(ui->customPlot->xAxis, ui->customPlot->yAxis);
}

void frmLineStyle::addFenceLegend()
{
    // The fence legend is an empty graph: it shows only as a legend entry, and as the last graph
    // its index is graphCount - 1.
    SmoothGraph *legend = addChartGraph();
    legend->setName(tr("地理围栏"));
    legend->setLineStyle(QCPGraph::lsLine);
    legend->setPen(QPen(Qt::black, 3, Qt::DashLine));
    geoFenceGraphIndex = ui->customPlot->graphCount() - 1;
}

void frmLineStyle::removeFenceLegend()
{
    // -1 means no fence legend is on the chart.
    if (geoFenceGraphIndex < 0) return;
    ui->customPlot->removeGraph(geoFenceGraphIndex);
    geoFenceGraphIndex = -1;
}

void frmLineStyle::addRobot(int id, const QString &name, const QString &icon, double size)
{
    // The fence legend stays behind the vehicle graphs.
    const bool fenceLegend = geoFenceGraphIndex >= 0;
    // Taking the legend out first keeps vehicle graphs at indices 0 to n-1, so the new graph's
    // index equals its place in robotIds; the legend is added back at the end.
    removeFenceLegend();

    SmoothGraph *graph = addChartGraph();
    graph->setName(name);
    graph->setLineStyle(QCPGraph::lsNone);
    QColor color = randomColor();
    const QPixmap pixmap(icon);
    // A vehicle with a loadable icon gets its route colour for the target line; one without is
    // drawn as a disc in a random colour, which its target line shares.
    if (!pixmap.isNull()) {
        graph->setScatterStyle(QCPScatterStyle(pixmap));
        // The legend keeps the icon upright, whatever the heading.
        graph->setLegendScatterStyle(QCPScatterStyle(pixmap));
        color = QColor(ChartGeometry::routeColor(id));
    } else {
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, color, size));
    }
    robotIds.append(id);
    markers.append(Marker());
    // A vehicle that comes back starts a new track.
    removeTrack(id);
    // The track starts empty and not pending; its curve stays hidden while trajectories are
    // switched off.
    Track track{TrackTail(trackLength), new QCPCurve(ui->customPlot->xAxis, ui->customPlot->yAxis), false};
    track.curve->setPen(QPen(Qt::red, 2, Qt::SolidLine));
    track.curve->removeFromLegend();
    track.curve->setVisible(ui->trajectory_checkbox->isChecked());
    tracks.insert(id, track);

    auto *target = new QCPItemLine(ui->customPlot);
    // A new target line starts collapsed at the origin with no head and no pending target (ticks
    // 0).
    target->start->setCoords(0, 0);
    target->end->setCoords(0, 0);
    target->setPen(QPen(color));
    target->setHead(kNoHead);
    targetLines.append(target);
    arrivalTicks.append(0);
    // Sorting may move the new vehicle from the last index to its place by id.
    sortGraphs();

    if (fenceLegend) addFenceLegend();
    everythingChanged();
}

void frmLineStyle::sortGraphs()
{
    QCustomPlot *plot = ui->customPlot;
    // Each pass brings the i-th smallest id to index i by swapping with where it sits. Example:
    // ids [3,1,2] become [1,3,2] at i=0, then [1,2,3] at i=1.
    QVector<int> sorted = robotIds;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < robotIds.size(); ++i) {
        if (robotIds.at(i) == sorted.at(i)) continue;
        const int u = robotIds.indexOf(sorted.at(i));
        if (u < 0) continue;
        // The graph objects stay where they are; their name, styles and data are swapped instead,
        // together with the entries of the parallel lists.
        auto *a = static_cast<SmoothGraph *>(plot->graph(i));
        auto *b = static_cast<SmoothGraph *>(plot->graph(u));
        const QString name = a->name();
        const QCPGraph::LineStyle line = a->lineStyle();
        const QCPScatterStyle scatter = a->scatterStyle();
        const QCPScatterStyle legend = a->legendScatterStyle();
        const QSharedPointer<QCPGraphDataContainer> data = a->data();
        a->setName(b->name());
        a->setLineStyle(b->lineStyle());
        a->setScatterStyle(b->scatterStyle());
        a->setLegendScatterStyle(b->legendScatterStyle());
        a->setData(b->data());
        b->setName(name);
        b->setLineStyle(line);
        b->setScatterStyle(scatter);
        b->setLegendScatterStyle(legend);
        b->setData(data);
        robotIds.swapItemsAt(i, u);
        targetLines.swapItemsAt(i, u);
        arrivalTicks.swapItemsAt(i, u);
        markers.swapItemsAt(i, u);
    }
}

void frmLineStyle::removeRobot(int id)
{
    const int i = robotIds.indexOf(id);
    if (i < 0) return;
    QCustomPlot *plot = ui->customPlot;
    // Removing graph i shifts every later graph down by one, the fence legend included, hence the
    // decrement below.
    plot->removeGraph(i);
    plot->removeItem(targetLines.at(i));
    robotIds.removeAt(i);
    targetLines.removeAt(i);
    arrivalTicks.removeAt(i);
    markers.removeAt(i);
    shownHeading.remove(id);
    if (geoFenceGraphIndex >= 0) --geoFenceGraphIndex;

    const auto fence = geoFenceLines.find(id);
    if (fence != geoFenceLines.end()) {
        for (QCPItemLine *side : fence.value()) plot->removeItem(side);
        geoFenceLines.erase(fence);
        // The legend goes only when the last fence is gone.
        if (geoFenceLines.isEmpty()) removeFenceLegend();
    }
    // Its live track goes with it; recorded segments stay until the recording stops.
    removeTrack(id);
    // The recorder is told with the list that no longer holds the vehicle.
    trackRecorder.vehicleRemoved(id, robotIds);
    everythingChanged();
}

QCPItemLine *frmLineStyle::newLine(QPointF start, QPointF end, const QPen &pen, bool visible)
{
    auto *line = new QCPItemLine(ui->customPlot);
    line->start->setCoords(start);
    line->end->setCoords(end);
    line->setPen(pen);
    line->setVisible(visible);
    return line;
}

// Empties the list, removing each line from the plot, last first.
void frmLineStyle::removeLines(QList<QCPItemLine *> &lines)
{
    while (!lines.isEmpty()) ui->customPlot->removeItem(lines.takeLast());
}

void frmLineStyle::updateRobotPoint(int id, double x, double y, double z, double yawDeg,
                                    const QString &icon)
{
    const int i = robotIds.indexOf(id);
    if (i < 0) return;
    const QPointF point = chartPoint(x, y);
    Marker &m = markers[i];
    // Only a first position or a real change to position, heading or icon marks the marker pending
    // and asks for a redraw.
    if (!m.placed || m.point != point || m.yawDeg != yawDeg || m.icon != icon) {
        m = Marker{true, point, yawDeg, icon, true};
        vehiclesChanged();
    }
    // A new sample is drawn as a segment at the next redraw.
    if (trackRecorder.feed(id, x, y, z)) vehiclesChanged();
    if (!isVisible()) {
        // Hidden, only what counts ticks goes on: a pending target's dwell.
        // The live tracks start afresh when the page is shown again.
        if (arrivalTicks.at(i) != 0) updateTarget(i, point);
        tracksOutdated = true;
        return;
    }
    // Shown, the live track grows and the target line follows the vehicle; the line asks for a
    // redraw only when it moved or its head changed.
    addTrackPoint(id, point);
    if (updateTarget(i, point)) vehiclesChanged();
}

bool frmLineStyle::needsFeed() const
{
    if (isVisible()) return true;
    // A recording counts only while time is left (timeLeftMs not negative).
    const bool recording = trackRecorder.mode() != TrackRecorder::Mode::Idle && trackRecorder.timeLeftMs() >= 0;
    // A nonzero entry is a target whose dwell is still counted.
    return recording || std::any_of(arrivalTicks.cbegin(), arrivalTicks.cend(), [](int ticks) { return ticks != 0; });
}

void frmLineStyle::turnIcon(int index, const QString &icon, double yawDeg)
{
    const int id = robotIds.at(index);
    const auto shown = shownHeading.constFind(id);
    // The cache per id skips rotating the pixmap again when icon and heading are unchanged.
    if (shown != shownHeading.cend() && shown->first == icon && shown->second == yawDeg) return;
    const QPixmap pixmap(icon);
    // A vehicle without a loadable icon keeps its disc.
    if (pixmap.isNull()) return;
    QTransform turn;
    // The pixmap is rotated by the negated heading in degrees before becoming the graph's scatter
    // style.
    turn.rotate(-yawDeg);
    ui->customPlot->graph(index)->setScatterStyle(
        QCPScatterStyle(pixmap.transformed(turn, Qt::SmoothTransformation)));
    shownHeading.insert(id, qMakePair(icon, yawDeg));
}

void frmLineStyle::addTrackPoint(int id, QPointF point)
{
    const auto track = tracks.find(id);
    // Nothing to do for an unknown id or when push returns false.
    if (track == tracks.end() || !track->tail.push(point)) return;
    track->pending = true;
    vehiclesChanged();
}

void frmLineStyle::removeTrack(int id)
{
    const auto track = tracks.find(id);
    if (track == tracks.end()) return;
    // The plot deletes the curve when it is removed.
    ui->customPlot->removePlottable(track->curve);
    tracks.erase(track);
}

bool frmLineStyle::updateTarget(int index, QPointF vehicle)
{
    QCPItemLine *line = targetLines.at(index);
    const QPointF start = line->start->coords();
    const QPointF end = line->end->coords();
    const QCPLineEnding::EndingStyle head = line->head().style();
    // The line's start always follows the vehicle; its head style stores whether the arrow is
    // shown, which arrivalStep reads back as the current state.
    line->start->setCoords(vehicle);
    int &ticks = arrivalTicks[index];
    if (ticks == 0) {
        // With no pending target the line collapses onto the vehicle; a redraw is asked only if it
        // moved.
        line->end->setCoords(vehicle);
        return start != vehicle || end != vehicle;
    }
    // chartPoint only turns the axes, so this chart distance equals the local-frame distance.
    const double d = std::hypot(vehicle.x() - end.x(), vehicle.y() - end.y());
    const ChartGeometry::TargetHead shown = head == QCPLineEnding::esSpikeArrow ? ChartGeometry::TargetHead::Arrow
                                                                                 : ChartGeometry::TargetHead::None;
    const ChartGeometry::TargetState next = ChartGeometry::arrivalStep({ticks, shown}, d, arrivalDistance, arrivalTime);
    ticks = next.ticks;
    line->setHead(next.head == ChartGeometry::TargetHead::Arrow ? kArrow : kNoHead);
    // A changed tick count alone asks for no redraw; only movement or a head change does.
    return start != vehicle || next.head != shown;
}

void frmLineStyle::setTargetPoint(int id, double x, double y)
{
    const int i = robotIds.indexOf(id);
    if (i < 0) return;
    // The pair (9999, 9999) clears the pending count without touching the line; the next
    // updateTarget then pulls the line's end onto the vehicle.
    if (x == 9999 && y == 9999) {
        arrivalTicks[i] = 0;
        return;
    }
    QCPItemLine *line = targetLines.at(i);
    const QPointF target = chartPoint(x, y);
    // Vehicles echo their command over and over; the same target keeps its dwell count.
    const QPointF end = line->end->coords();
    if (end.x() == target.x() && end.y() == target.y()) return;
    // A new target restarts the count at 1 and shows the arrow.
    arrivalTicks[i] = 1;
    line->end->setCoords(target);
    line->setHead(kArrow);
    vehiclesChanged();
}

void frmLineStyle::setGeoFence(int id, QPointF top_left, QPointF bottom_right)
{
    // The first fence brings the shared legend entry.
    if (geoFenceGraphIndex < 0) addFenceLegend();
    auto fence = geoFenceLines.find(id);
    if (fence == geoFenceLines.end()) {
        // Each vehicle gets four side items once; later calls move and restyle the same items.
        std::array<QCPItemLine *, 4> sides{};
        for (QCPItemLine *&side : sides) side = new QCPItemLine(ui->customPlot);
        fence = geoFenceLines.insert(id, sides);
    }
    const QPen pen(QColor(ChartGeometry::routeColor(id)), 3, Qt::DashLine);
    const bool visible = ui->geo_fence_checkbox->isChecked();
    const std::array<QLineF, 4> lines = ChartGeometry::geoFenceSides(top_left, bottom_right);
    for (size_t k = 0; k < lines.size(); ++k) {
        QCPItemLine *side = fence.value()[k];
        side->setPen(pen);
        side->start->setCoords(lines[k].p1());
        side->end->setCoords(lines[k].p2());
        side->setVisible(visible);
    }
    everythingChanged();
}

void frmLineStyle::setGeoFenceEnabled()
{
    const bool visible = ui->geo_fence_checkbox->isChecked();
    for (const auto &fence : qAsConst(geoFenceLines))
        for (QCPItemLine *side : fence) side->setVisible(visible);
    // Fence sides are on the vehicles layer, so redrawing that layer is enough.
    vehiclesChanged();
}

void frmLineStyle::setTrajectoryEnabled()
{
    const bool visible = ui->trajectory_checkbox->isChecked();
    for (const Track &track : qAsConst(tracks)) track.curve->setVisible(visible);
    vehiclesChanged();
}

void frmLineStyle::slotSwarmCommandFormationPoint(QVector<QPointF> points)
{
    vehiclesChanged();
    if (points.isEmpty()) {
        // An empty list clears every formation arrow.
        for (QCPItemLine *line : qAsConst(formationLines)) ui->customPlot->removeItem(line);
        formationLines.clear();
        return;
    }
    for (int i = 0; i < points.size(); ++i) {
        // Point i belongs to the UAV numbered i + 1; one that is not plotted,
        // or has no position yet, has nothing to draw from.
        const int j = robotIds.indexOf(i + 1);
        if (j < 0 || !markers.at(j).placed) continue;
        // The arrow takes the vehicle's target-line colour, dashed, and runs from its marker to
        // the formation point.
        QPen pen = targetLines.at(j)->pen();
        pen.setStyle(Qt::DashLine);
        QCPItemLine *line = newLine(markers.at(j).point, chartPoint(points[i].x(), points[i].y()), pen, true);
        line->setHead(kArrow);
        formationLines.append(line);
    }
}

void frmLineStyle::startRecordAll(int seconds, int hz)
{
    // Any earlier recording and its segments go first.
    stopRecord();
    QVector<TrackRecorder::Vehicle> vehicles;
    for (int i = 0; i < robotIds.size(); ++i) {
        vehicles.append({robotIds.at(i), ui->customPlot->graph(i)->name()});
        // An empty segment list per vehicle is what makes bringChartUpToDate draw its recorded
        // segments.
        recordLines.insert(robotIds.at(i), {});
    }
    trackRecorder.startAll(vehicles, seconds, hz);
}

void frmLineStyle::startRecord(int id, int seconds, int hz)
{
    stopRecord();
    const int i = robotIds.indexOf(id);
    // A vehicle that is not on the chart gets no feed, so it records nothing.
    const QString name = i < 0 ? QString() : ui->customPlot->graph(i)->name();
    recordLines.insert(id, {});
    trackRecorder.startOne({id, name}, seconds, hz);
}

void frmLineStyle::stopRecord()
{
    for (auto &lines : recordLines) removeLines(lines);
    recordLines.clear();
    trackRecorder.stop();
    vehiclesChanged();
}

void frmLineStyle::drawRecordSegments(int id)
{
    const auto lines = recordLines.find(id);
    if (lines == recordLines.end()) return;
    const TrackSamples s = trackRecorder.samples(id);
    // Segments already drawn are kept; only the missing ones are added. Example: 3 lines and 6
    // samples add segments k=3 and k=4, joining sample 4 to 3 and 5 to 4.
    if (lines->size() >= s.size() - 1) return;
    const bool one = trackRecorder.mode() == TrackRecorder::Mode::OneVehicle;
    // One-vehicle recordings use the first route colour, whatever the id; all-vehicle recordings
    // use each id's own colour.
    const QPen pen(QColor(one ? ChartGeometry::routeColors().first() : ChartGeometry::routeColor(id)), 2, Qt::SolidLine);
    const bool visible = ui->trajectory_checkbox->isChecked();
    // Each segment joins a sample to the one before it.
    for (int k = lines->size(); k < s.size() - 1; ++k)
        lines->append(newLine(chartPoint(s.x.at(k + 1), s.y.at(k + 1)), chartPoint(s.x.at(k), s.y.at(k)), pen, visible));
}

void frmLineStyle::saveWorkbook(const QString &path, const QVector<TrackExport::Cell> &cells)
{
    // The export folder is created first, if needed.
    QDir().mkpath(TrackExport::folder());
    const QString failure = TrackExport::writeWorkbook(path, cells);
    // An empty failure text is taken as success.
    if (failure.isEmpty())
        showInfoBox(tr("保存成功，路径：") + path);
    else
        showErrorBox(tr("保存失败，路径：") + path + tr("，原因：") + failure);
}

void frmLineStyle::saveXlsx(bool swarm)
{
    const QString folder = TrackExport::folder();
    // A copy: the operator may stop the recording while a result box is open.
    const QVector<TrackRecorder::Vehicle> vehicles = trackRecorder.vehicles();
    switch (trackRecorder.mode()) {
    case TrackRecorder::Mode::Idle:
        showInfoBox(tr("没有记录数据，未保存文件。"));
        return;
    case TrackRecorder::Mode::OneVehicle: {
        const TrackRecorder::Vehicle &v = vehicles.first();
        // An empty name marks a recorded id that was not on the chart when recording started.
        if (v.name.isEmpty()) {
            showInfoBox(tr("没有记录数据，未保存文件。"));
            return;
        }
        saveWorkbook(folder + v.name + QStringLiteral(".xlsx"),
                     TrackExport::vehicleCells(trackRecorder.samples(v.id), 0));
        return;
    }
    case TrackRecorder::Mode::AllVehicles:
        break;
    }
    if (swarm) {
        QVector<TrackSamples> all;
        for (const TrackRecorder::Vehicle &v : vehicles) all.append(trackRecorder.samples(v.id));
        // One workbook for all vehicles, named after how many vehicles the chart holds now.
        saveWorkbook(folder + QStringLiteral("swarm_control_%1UAV.xlsx").arg(robotIds.size()),
                     TrackExport::swarmCells(all));
        return;
    }
    if (vehicles.isEmpty()) {
        showInfoBox(tr("没有记录数据，未保存文件。"));
        return;
    }
    for (int k = 0; k < vehicles.size(); ++k) {
        // Samples are read per file: those taken while a box is open go into later files.
        const TrackRecorder::Vehicle &v = vehicles.at(k);
        saveWorkbook(folder + v.name + QStringLiteral(".xlsx"),
                     TrackExport::vehicleCells(trackRecorder.samples(v.id), 4 * k));
    }
}
