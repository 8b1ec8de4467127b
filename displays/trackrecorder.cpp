#include "trackrecorder.h"

#include <algorithm>
#include <climits>

int TrackRecorder::intervalMs(int hz)
{
    if (hz <= 0) return INT_MAX;
    int ms = 1000 / hz + (1000 % hz >= 5 ? 1 : 0);
    return std::max(ms, kTickMs);
}

void TrackRecorder::start(Mode mode, const QVector<Vehicle> &vehicles, int counting, int seconds,
                          int hz)
{
    stop();
    currentMode = mode;
    recorded = vehicles;
    for (const Vehicle &v : vehicles) store.insert(v.id, TrackSamples());
    countingVehicle = counting;
    // Saturate instead of overflowing for absurd totals.
    timeLeft = seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
    intervalLength = intervalMs(hz);
    countdown = reload();
}

void TrackRecorder::startOne(const Vehicle &vehicle, int seconds, int hz)
{
    start(Mode::OneVehicle, {vehicle}, vehicle.id, seconds, hz);
}

void TrackRecorder::startAll(const QVector<Vehicle> &vehicles, int seconds, int hz)
{
    start(Mode::AllVehicles, vehicles, vehicles.isEmpty() ? 0 : vehicles.last().id, seconds, hz);
    if (vehicles.isEmpty()) timeLeft = -1;  // nothing to count with
}

void TrackRecorder::stop()
{
    currentMode = Mode::Idle;
    recorded.clear();
    store.clear();
    countingVehicle = 0;
    timeLeft = -1;
    intervalLength = -1;
    countdown = 0;
}

bool TrackRecorder::feed(int id, double x, double y, double z)
{
    if (currentMode == Mode::Idle || timeLeft < 0) return false;
    const bool counting = id == countingVehicle;
    if (currentMode == Mode::OneVehicle && !counting) return false;
    const auto it = store.find(id);
    if (it == store.end()) return false;  // came onto the chart after the start
    if (counting) timeLeft -= kTickMs;
    bool sampled = false;
    if (countdown == 1) {
        it->x.append(x);
        it->y.append(y);
        it->z.append(z);
        sampled = true;
        // The counting vehicle is fed last in each pass, so every vehicle of
        // the pass gets its sample before the reload.
        if (counting) countdown = reload();
    } else if (counting) {
        --countdown;
    }
    return sampled;
}

void TrackRecorder::vehicleRemoved(int id, const QVector<int> &remainingIds)
{
    if (currentMode != Mode::AllVehicles || id != countingVehicle) return;
    for (auto it = recorded.crbegin(); it != recorded.crend(); ++it) {
        if (it->id != id && remainingIds.contains(it->id)) {
            countingVehicle = it->id;
            return;
        }
    }
    timeLeft = -1;  // nobody left to count: the recording has run out
}
