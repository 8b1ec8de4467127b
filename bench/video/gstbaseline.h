#pragma once
// The reference player for the latency benchmark: a plain GStreamer pipeline
// (rtspsrc latency=0, software H.264 decoding, 32-bit pixels to an app sink).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Plays url for warmupMs, then collects the age of every picture that
// arrives during measureMs; window(true) and window(false) mark the start and
// the end of the measuring. Returns false when the pipeline does not start.
bool runGstBaseline(const std::string &url, int warmupMs, int measureMs, std::vector<int32_t> &ages,
                    const std::function<void(bool)> &window);
