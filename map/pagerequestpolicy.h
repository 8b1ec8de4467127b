#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the map page may load: its own local files and the program's
// resources, and over the network only the tile servers it was given. Every
// other remote address (the map service's script and icon hosts, anything a
// page text might name) stays blocked.
class PageRequestPolicy
{
public:
    // The servers of these addresses (scheme, host and port) become reachable;
    // every other remote server is not.
    void setRemoteServers(const QStringList &addresses);
    bool allows(const QUrl &url) const;

private:
    QSet<QString> origins;
};
