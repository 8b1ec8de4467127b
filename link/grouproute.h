#pragma once
// Which interface the system's routes send a multicast group out of: the
// interface that a join "on any interface" joins. A re-plugged network
// adapter comes back as a new interface, so the receiver asks again now and
// then and follows the route.

#include <netinet/in.h>

struct GroupRoute {
    bool known = false;      // the routes could be read
    unsigned interface = 0;  // the interface's index; 0 when no route leads to the group
    int error = 0;           // the system's reason when not known, or when no route leads there
};

GroupRoute groupRoute(in_addr group);
