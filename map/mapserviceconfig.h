#pragma once

#include <QString>
#include <QUrl>

// Map-service credentials and the tile server override, read from the group
// "MapService" of the station's "config.ini". The access key and the tile token
// are secrets: callers pass them on, never print them.
class MapServiceConfig
{
public:
    static QString dataFolder();
    static QString configFile();

    // Web-map API access key ("ApiKey").
    static QString apiKey();
    // Tianditu tile token ("TileToken").
    static QString tileToken();
    // Scheme, host and port that replace those of every tile server when set
    // ("TileServer", e.g. http://127.0.0.1:8080); empty for the providers' own.
    static QUrl tileServerOverride();
};
