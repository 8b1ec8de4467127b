#pragma once
// The process's open-file limit, shared out so that the window never waits for
// a descriptor: a reserve for the window's own needs (the X connection and its
// shared memory, fonts, files, pipes, helper processes, the web engine,
// video), then the vehicles' links, and what is left for TCP connections to
// the station. With the table full, the X library waits for ever on a reply
// whose descriptor it cannot take, and a new thread cannot make its wake-up
// descriptor and ends the process.

#include <QString>

class DescriptorBudget
{
public:
    // Kept for the window itself; vehicles and TCP peers never get these.
    static constexpr int kWindowReserve = 256;
    // One vehicle's link: its send thread's wake-up descriptor and its command
    // connection...
    static constexpr int kPerLink = 2;
    // ...and the TCP connection the vehicle may open to the station.
    static constexpr int kPerVehicleConnection = 1;
    // Log and data files are open only while a line is written, on the GUI
    // thread: one at a time.
    static constexpr int kFilesInUse = 1;

    // The open-file limit; the first call raises the soft limit to the hard one.
    static int limit();

    // Takes the place of one vehicle link; false, holding nothing, when the
    // links with this one would not fit beside the reserve.
    static bool claimLink();
    static void releaseLink();
    static int links();
    // TCP connections the station may hold now: at most configured, and no
    // more than the limit leaves beside the reserve and the links.
    static int tcpSlots(int configured);

    // The rules, for a given limit and number of links held.
    static bool linkFits(int limit, int links);
    static int tcpSlots(int limit, int links, int configured);
    // The limit under which vehicles links (and their connections) fit.
    static int limitNeeded(int vehicles);

    // The error is a full descriptor table (the process's or the system's).
    static bool isShortage(int error);
    // What the operator reads about it: the limit, and how to raise it.
    static QString shortageText();
};
