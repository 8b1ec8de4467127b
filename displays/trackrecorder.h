#pragma once
// Track recording of the planar chart: which feed calls take a sample, and the
// samples themselves. Time is counted in feed calls of the counting vehicle,
// 10 ms each.

#include <QMap>
#include <QString>
#include <QVector>

struct TrackSamples {
    QVector<double> x, y, z;  // local frame, metres, oldest first
    int size() const { return x.size(); }
};

class TrackRecorder
{
public:
    enum class Mode { Idle, OneVehicle, AllVehicles };

    struct Vehicle {
        int id;
        QString name;
    };

    static constexpr int kTickMs = 10;
    // The sample period for a frequency: 1000 / hz rounded to the nearest
    // millisecond, never shorter than one feed call.
    static int intervalMs(int hz);

    // Every start drops what was recorded before and starts a fresh countdown.
    void startOne(const Vehicle &vehicle, int seconds, int hz);
    // vehicles: those on the chart, ascending; the last one counts the time.
    void startAll(const QVector<Vehicle> &vehicles, int seconds, int hz);
    void stop();

    // One feed call of a vehicle on the chart; true when it stored a sample.
    bool feed(int id, double x, double y, double z);
    // A vehicle left the chart: its samples stay; if it counted the time, the
    // largest remaining recorded id takes over.
    void vehicleRemoved(int id, const QVector<int> &remainingIds);

    Mode mode() const { return currentMode; }
    int countingId() const { return countingVehicle; }
    int timeLeftMs() const { return timeLeft; }
    int interval() const { return intervalLength; }
    int ticksToSample() const { return countdown; }
    const QVector<Vehicle> &vehicles() const { return recorded; }
    TrackSamples samples(int id) const { return store.value(id); }

private:
    void start(Mode mode, const QVector<Vehicle> &vehicles, int counting, int seconds, int hz);
    int reload() const { return intervalLength / kTickMs; }

    Mode currentMode = Mode::Idle;
    QVector<Vehicle> recorded;      // captured at the start, in chart order
    QMap<int, TrackSamples> store;  // by vehicle id
    int countingVehicle = 0;
    int timeLeft = -1;
    int intervalLength = -1;
    int countdown = 0;
};
