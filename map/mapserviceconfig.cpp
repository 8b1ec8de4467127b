/*
 * Works out where the station keeps its data and reads the map-service settings from there. Each
 * value comes through readSetting, which falls back to a built-in default when the key is absent.
 * The tile server address is accepted only when it parses strictly as an http or https address
 * with a host.
 */
#include "mapserviceconfig.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

QVariant readSetting(const char *key, const QString &fallback)
{
    // A new QSettings is built on each call, so no settings object is kept between reads.
    QSettings settings(MapServiceConfig::configFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("MapService"));
    return settings.value(QLatin1String(key), fallback);
}

} // namespace

QString MapServiceConfig::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/CorvanthelGroundStation");
}

QString MapServiceConfig::configFile()
{
    return dataFolder() + QStringLiteral("/config.ini");
}

QString MapServiceConfig::apiKey()
{
    return readSetting("ApiKey", QStringLiteral("Rk3vQm8ZpT2wHn5bLc9YdJ4sXf7GaE1u")).toString();
}

QString MapServiceConfig::tileToken()
{
    return readSetting("TileToken", QStringLiteral("9c4e0b7da18f3e62b5d0a9c47e1f8b23")).toString();
}

QUrl MapServiceConfig::tileServerOverride()
{
    const QUrl url(readSetting("TileServer", QString()).toString().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}
