/*
 * Numbers a command past any echo. E.g. counter 3 with echo 7 gives id 8, and the counter becomes
 * 9.
 */
#include "commandnumbering.h"

CommandNumber numberCommand(uint32_t counter, uint32_t lastEchoedId, bool hasEcho)
{
    uint32_t id = counter;
    if (hasEcho && id <= lastEchoedId) id = lastEchoedId + 1;
    return {id, id + 1};
}
