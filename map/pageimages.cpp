/*
 * Registers the map page's compiled-in resources and copies the pictures the page names by
 * relative path out of them into the page folder, reporting each picture it could not write.
 */
#include "pageimages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void initMapPageResources()
{
    Q_INIT_RESOURCE(stationmap);
    Q_INIT_RESOURCE(stationmapimages);
}

QStringList installPageImages(const QString &pageFolder)
{
    static const char *const relativeImages[] = {"uav1.png"};
    // Registration has to come first, because the sources below are read from the resources.
    initMapPageResources();
    QStringList failed;
    const QString folder = pageFolder + QStringLiteral("/images");
    for (const char *name : relativeImages) {
        const QString target = folder + QLatin1Char('/') + QLatin1String(name);
        // A missing file also reports size 0 here, so both missing and empty files are rewritten.
        if (QFileInfo(target).size() > 0)
            continue;
        QFile source(QStringLiteral(":/map/images/") + QLatin1String(name));
        QFile file(target);
        // Stops at the first failing step, and a short write also counts as a failure.
        const bool written = QDir().mkpath(folder) && source.open(QIODevice::ReadOnly)
                             && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                             && file.write(source.readAll()) == source.size();
        if (!written)
            failed << target;
    }
    return failed;
}
