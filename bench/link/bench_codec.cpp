// Encode and decode throughput of the records that dominate link traffic.
#include "communication.h"
#include "wirecodec.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <vector>

namespace {

// Fields beyond the defaults are set so the decoded record is compared on real values.
UAVState sampleState()
{
    UAVState s;
    s.uav_id = 7;
    s.mode = "OFFBOARD";
    s.connected = s.armed = s.odom_valid = true;
    s.latitude = 30.5f;
    s.longitude = 114.3f;
    s.position = {1.f, 2.f, 3.f};
    s.attitude_q = {1, 0, 0, 0};
    s.battery_state = 15.8f;
    s.battery_percetage = 0.8f;
    return s;
}

SwarmCommand sampleSwarm()
{
    SwarmCommand c;
    c.source = "CorvanthelGroundStation";
    c.swarm_num = 16;
    c.swarm_cmd = 5;
    c.formation_size = 2;
    // Sixteen points, one per vehicle of swarm_num.
    for (int i = 0; i < 16; ++i) c.formation_points.push_back({i * 1.0, i * 2.0, 1.5});
    return c;
}

ParamSettings sampleParams()
{
    ParamSettings p;
    p.module = 1;
    // Fifty entries with long distinct names make a large frame.
    for (int i = 0; i < 50; ++i)
        p.params.push_back({3, "/communication_bridge/geo_fence/x_max_" + std::to_string(i), std::to_string(i * 0.5)});
    return p;
}

template <class R> void encode(benchmark::State &state, const R &record)
{
    std::string out;
    for (auto _ : state) {
        // Clearing each pass makes out hold one frame, so the bytes figure uses one frame's size.
        out.clear();
        benchmark::DoNotOptimize(wire::encodeFrame(record, 7, out));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

template <class R> void decode(benchmark::State &state, const R &record)
{
    std::string frame;
    // The frame is built once outside the loop; only decodeMsg is timed.
    wire::encodeFrame(record, 7, frame);
    Communication c;
    for (auto _ : state) benchmark::DoNotOptimize(c.decodeMsg(frame.data(), static_cast<int>(frame.size()), 2));
    // Only the record from the last pass is checked; a mismatch marks the run as failed.
    if (c.decoded<R>() != record) state.SkipWithError("decoded record differs");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}

// The frame checksum as the link computes it, and the two libraries it could come from.
template <uint32_t (*Crc)(const uint8_t *, size_t)> void checksum(benchmark::State &state)
{
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)));
    // A varying byte pattern instead of a constant buffer.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
    for (auto _ : state) benchmark::DoNotOptimize(Crc(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
uint32_t zlibCrc(const uint8_t *data, size_t size)
{
    // Seeded with 0, as libdeflate_crc32 is below.
    return static_cast<uint32_t>(::crc32(0L, data, static_cast<uInt>(size)));
}
uint32_t deflateCrc(const uint8_t *data, size_t size)
{
    return libdeflate_crc32(0, data, size);
}

}  // namespace

// Frame sizes of 150 bytes, 1 KiB and 10 KiB.
BENCHMARK_TEMPLATE(checksum, wire::crc32)->Arg(150)->Arg(1024)->Arg(10240);
BENCHMARK_TEMPLATE(checksum, zlibCrc)->Arg(150)->Arg(1024)->Arg(10240);
BENCHMARK_TEMPLATE(checksum, deflateCrc)->Arg(150)->Arg(1024)->Arg(10240);

// Each run is named after its record, and the sample is built once at registration.
BENCHMARK_CAPTURE(encode, UAVState, sampleState());
BENCHMARK_CAPTURE(decode, UAVState, sampleState());
BENCHMARK_CAPTURE(encode, SwarmCommand16, sampleSwarm());
BENCHMARK_CAPTURE(decode, SwarmCommand16, sampleSwarm());
BENCHMARK_CAPTURE(encode, ParamSettings50, sampleParams());
BENCHMARK_CAPTURE(decode, ParamSettings50, sampleParams());

BENCHMARK_MAIN();
