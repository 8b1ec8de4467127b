#pragma once
// The planar chart page: every vehicle on the chart at its last position with
// its heading, a short track, the target of its last command, geofences and
// pending formation points; recording of tracks and their export. Chart
// classes are only forward-declared here to keep QCustomPlot out of includers.
//
// Feed ticks only keep the chart's state; drawing happens on the redraw timer,
// only while the page is shown and something drawn has changed, and the
// vehicles are drawn on a layer of their own so that the axes and the legend
// are not redrawn with every move. While hidden, ticks only count for
// recordings and targets.

#include "redrawpacer.h"
#include "trackexport.h"
#include "trackrecorder.h"
#include "tracktail.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <array>

class QCPCurve;
class QCPItemLine;
class QCPLayer;
class QTimer;
class SmoothGraph;
class frmLineStyleForm;

class frmLineStyle : public QWidget
{
    Q_OBJECT
public:
    explicit frmLineStyle(QWidget *parent = nullptr);
    ~frmLineStyle() override;

    void addRobot(int id, const QString &name, const QString &icon, double size);
    void removeRobot(int id);
    // One feed tick of a vehicle: position (local frame, metres) and yaw in degrees.
    void updateRobotPoint(int id, double x, double y, double z, double yawDeg, const QString &icon);
    // x = y = 9999: the vehicle has no position target.
    void setTargetPoint(int id, double x, double y);
    // Whether feed ticks have work to do: all of it while the page is shown;
    // while hidden, only a running recording or a target awaiting arrival
    // counts them.
    bool needsFeed() const;

    void startRecordAll(int seconds, int hz);
    void startRecord(int id, int seconds, int hz);
    void stopRecord();
    void saveXlsx(bool swarm);

    // The main window's feed timer; the page starts it when shown.
    QPointer<QTimer> planeMapTimer;
    float arrivalDistance = 0.5f;  // metres
    float arrivalTime = 3.0f;      // seconds inside the radius before a target is retired

    // Brings the chart up to date and draws it now, whether or not a redraw
    // is due; the redraw timer calls it when one is.
    void redraw();

    // For tests and the benchmark: the chart widget and recording state.
    QWidget *chartWidget() const;
    const TrackRecorder &recorder() const { return trackRecorder; }
    QVector<int> plottedIds() const { return robotIds; }

public slots:
    void setGeoFence(int id, QPointF top_left, QPointF bottom_right);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void initForm();
    void updateShow();
    void slotSwarmCommandFormationPoint(QVector<QPointF> points);
    void setGeoFenceEnabled();
    void setTrajectoryEnabled();

private:
    friend class TestFrmLineStyle;

    // What the chart shows of one vehicle, kept by the feed between redraws.
    struct Marker {
        bool placed = false;  // has had a feed tick since it was added
        QPointF point;        // chart point of its last tick
        double yawDeg = 0;
        QString icon;
        bool pending = false;  // changed since it was last drawn
    };
    struct Track {
        TrackTail tail;
        QCPCurve *curve = nullptr;
        bool pending = false;
    };

    QColor randomColor();
    void sortGraphs();
    SmoothGraph *addChartGraph();
    void addFenceLegend();
    void removeFenceLegend();
    void addTrackPoint(int id, QPointF point);
    void removeTrack(int id);
    void turnIcon(int index, const QString &icon, double yawDeg);
    bool updateTarget(int index, QPointF vehicle);
    QCPItemLine *newLine(QPointF start, QPointF end, const QPen &pen, bool visible);
    void removeLines(QList<QCPItemLine *> &lines);
    void saveWorkbook(const QString &path, const QVector<TrackExport::Cell> &cells);
    // A change of what the vehicles' layer shows, or of anything else drawn.
    void vehiclesChanged();
    void everythingChanged();
    // Puts the state the feed kept into the chart's graphs, tracks and
    // recorded segments, without drawing.
    void bringChartUpToDate();
    void drawRecordSegments(int id);

    frmLineStyleForm *ui;
    QVector<int> robotIds;               // entry i belongs to graph i; ascending
    QVector<QCPItemLine *> targetLines;  // entry i: target line of robotIds[i]
    QVector<int> arrivalTicks;           // entry i: 0 no pending target, else dwell count
    QVector<Marker> markers;             // entry i: what graph i shows
    QMap<int, std::array<QCPItemLine *, 4>> geoFenceLines;
    int geoFenceGraphIndex = -1;         // the fence legend graph, last when present
    QTimer *updateShowTimer = nullptr;
    TrackRecorder trackRecorder;
    QVector<QCPItemLine *> formationLines;
    // The live track of each vehicle: its last trackLength positions as one
    // polyline, which redraws far faster than one line item per segment.
    // Looked up at every feed tick of every vehicle.
    QHash<int, Track> tracks;
    int trackLength = 50;
    QMap<int, QList<QCPItemLine *>> recordLines;  // oldest first
    QMap<int, QPair<QString, double>> shownHeading;  // icon and yaw a marker shows
    int colorCounter = 0;
    QCPLayer *vehicleLayer = nullptr;
    RedrawPacer pacer;
    bool fullRedraw = true;  // more than the vehicles' layer has changed
    bool tracksOutdated = false;  // fed while hidden: the tracks missed ticks
    QElapsedTimer clock;
};
