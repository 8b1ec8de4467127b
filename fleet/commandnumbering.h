#pragma once
// Per-vehicle numbering of motion commands. A vehicle skips a command whose
// number it has already seen, so after it echoes N the next command must carry
// N + 1, also after a station restart.

#include <cstdint>

struct CommandNumber {
    uint32_t id;           // Command_ID of the command to send
    uint32_t nextCounter;  // the vehicle's counter afterwards
};

// counter: the vehicle's command counter; lastEchoedId: Command_ID of the vehicle's last
// echoed UAVCommand, read only when hasEcho (a UGV never echoes).
CommandNumber numberCommand(uint32_t counter, uint32_t lastEchoedId, bool hasEcho);
