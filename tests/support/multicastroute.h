#pragma once
// The multicast route of a test's private network (tests/netns-run.sh), taken
// away to show what the station does without it, and put back at the end of
// the case whatever the case's outcome.

#include <QProcess>
#include <QStringList>

class MulticastRouteAway
{
public:
    MulticastRouteAway() : away(route(false)) {}
    ~MulticastRouteAway()
    {
        if (away) route(true);
    }
    MulticastRouteAway(const MulticastRouteAway &) = delete;
    MulticastRouteAway &operator=(const MulticastRouteAway &) = delete;

    // Whether the route was taken away.
    bool isAway() const { return away; }
    // Puts the route back now; true when it is back.
    bool putBack()
    {
        away = away && !route(true);
        return !away;
    }

private:
    static bool route(bool on)
    {
        QStringList args{QStringLiteral("route"), on ? QStringLiteral("add") : QStringLiteral("del"),
                         QStringLiteral("224.0.0.0/4"), QStringLiteral("dev"), QStringLiteral("lo")};
        if (on) args << QStringLiteral("src") << QStringLiteral("127.0.0.1");
        return QProcess::execute(QStringLiteral("ip"), args) == 0;
    }

    bool away;
};
