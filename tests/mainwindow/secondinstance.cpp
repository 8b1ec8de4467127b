// A station process whose message boxes answer themselves and print what they
// said, so a test can watch a refusal without an operator.
#include "messagebox.h"
#include "stationmain.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    setMessageBoxHook([](MessageBoxKind kind, const QString &text) {
        std::printf("box %d %s\n", int(kind), text.toUtf8().constData());
        std::fflush(stdout);
        return QMessageBox::Yes;
    });
    return stationMain(argc, argv);
}
