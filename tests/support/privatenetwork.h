#pragma once
// Programs that bind the fixed ports of the station or of its vehicles, or join
// the station's multicast group (benchmarks run by hand), run in a network
// namespace of their own (tests/netns-run.sh): they never meet a station or a
// vehicle's software running on this computer and never send beyond it.

#include <ifaddrs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// True when loopback is the only network interface this process sees.
inline bool onlyLoopback()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool other = false;
    for (ifaddrs *i = list; i; i = i->ifa_next) other = other || std::strcmp(i->ifa_name, "lo") != 0;
    ::freeifaddrs(list);
    return !other;
}

// Ends the program, saying how to run it, unless it runs in a private network.
inline void requirePrivateNetwork(const char *program)
{
    if (onlyLoopback()) return;
    std::fprintf(stderr, "%s binds fixed ports: run it as tests/netns-run.sh %s\n", program, program);
    std::exit(2);
}
