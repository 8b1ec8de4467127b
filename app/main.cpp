// Process entry: for now the station listens for its fleet behind a bare window.
#include "rcommunicationbridge.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QObject::tr("CorvanthelGroundStation: listening for vehicles"));
    window.resize(480, 120);
    window.show();
    RCommunicationBridge bridge;
    return app.exec();
}
