#pragma once
// The station's process entry, apart from main() so that tests can start a
// real station in a process of their own.

// Runs the station: high-DPI set-up, application font and codec, the single
// instance guard, the main window and the event loop. Returns the event loop's
// exit code, or 0 when another instance already runs.
int stationMain(int &argc, char **argv);

// The application font, "MicroSoft Yahei" at 12 px, with the CJK fonts that
// stand in for it where it is not installed. Needs the application object.
void setStationFont();
