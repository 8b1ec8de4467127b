/*
 * Decides, for each request, whether the map page may load a URL, comparing network addresses by
 * an origin text. setRemoteServers replaces the allowed set and must be called before allows can
 * admit any http or https address; until then only the local schemes pass.
 */
#include "pagerequestpolicy.h"

namespace {

// Scheme, host and port, the port always written so that an explicit default
// port and a missing one compare equal.
QString originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    // Scheme and host are lowercased. For example, an https address without a port and one with
    // port 443 both give the same text ending in ":443".
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host().toLower()).arg(url.port(defaultPort));
}

} // namespace

void PageRequestPolicy::setRemoteServers(const QStringList &addresses)
{
    origins.clear();
    for (const QString &address : addresses) {
        const QUrl url(address, QUrl::TolerantMode);
        if (url.isValid() && !url.host().isEmpty())
            origins.insert(originOf(url));
    }
}

bool PageRequestPolicy::allows(const QUrl &url) const
{
    static const QStringList local = {QStringLiteral("file"), QStringLiteral("qrc"), QStringLiteral("data"),
                                      QStringLiteral("blob"), QStringLiteral("about")};
    const QString scheme = url.scheme().toLower();
    if (local.contains(scheme))
        return true;
    // Any other scheme, such as ws or ftp, is refused outright.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return origins.contains(originOf(url));
}
