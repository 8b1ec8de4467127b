// Cost of a received state on a UAV: kept, logged, and written to its data
// file while recording (each line flushed). Files go to a temporary HOME.

#include "logmanagement.h"
#include "uav.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Stamps advance as at 50 states a second: i from 0 to 49 share a second with 0 to 980 ms in 20 ms
// steps, and i = 50 starts the next second; x grows with i so no two states match.
UAVState sampleState(int i)
{
    UAVState s;
    s.stamp_sec = 1714557600 + i / 50;
    s.stamp_nsec = (i % 50) * 20000000;
    s.uav_id = 1;
    s.mode = "OFFBOARD";
    s.position = {1.25f * i, -2.5f, 0.3f};
    s.velocity = {0.5f, -0.5f, 0.0f};
    s.attitude = {0.01f, -0.02f, 1.57f};
    return s;
}

void receivedState(benchmark::State &state, bool recording)
{
    UAV uav(1, "127.0.0.1");
    // Recording starts before the timing loop, so only the cost per state is measured.
    if (recording) uav.startDataRecord();
    int i = 0;
    for (auto _ : state) uav.setUAVState(sampleState(i++));
    state.SetItemsProcessed(state.iterations());
}

void BM_StateNotRecording(benchmark::State &state)
{
    receivedState(state, false);
}
BENCHMARK(BM_StateNotRecording);

void BM_StateRecording(benchmark::State &state)
{
    receivedState(state, true);
}
BENCHMARK(BM_StateRecording);

void BM_TextMessageLogged(benchmark::State &state)
{
    LogManagement log;
    log.open("bench_text.txt");
    log.setMode(1);
    TextInfo info{1714557600, 1, "battery low, returning to launch point", ""};
    // The same message is logged on every pass, so the result is the cost of one logged line.
    for (auto _ : state) log.setTextInfo(info);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextMessageLogged);

}  // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
