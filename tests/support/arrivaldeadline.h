#pragma once
// How long a test waits for loopback traffic to pass a receive or send thread
// and the queued signal after it. It bounds a failure only (speed is measured
// in the benchmarks): a busy or two-core machine delays those threads by
// seconds.
constexpr int kArrivalDeadlineMs = 30000;
