// Process entry of the ground station.
#include "stationmain.h"

int main(int argc, char *argv[])
{
    return stationMain(argc, argv);
}
