#pragma once
// A network adapter of a test's private network (tests/netns-run.sh) that
// carries the multicast route and can be unplugged and plugged in again, as a
// USB adapter is: the system makes a new interface of it each time. A veth
// pair stands in for it (this system's kernels may lack the dummy driver).
// Meant to be used with the loopback's own route taken away
// (multicastroute.h).

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class RoutedAdapter
{
public:
    RoutedAdapter() = default;
    RoutedAdapter(const RoutedAdapter &) = delete;
    RoutedAdapter &operator=(const RoutedAdapter &) = delete;
    ~RoutedAdapter() { unplug(); }

    bool plug()
    {
        return ip({"link", "add", "d0", "type", "veth", "peer", "name", "d0p"}) && ip({"link", "set", "d0p", "up"}) &&
               ip({"link", "set", "d0", "up", "multicast", "on"}) && ip({"route", "add", "224.0.0.0/4", "dev", "d0"});
    }
    // Takes its route with it.
    bool unplug() { return ::if_nametoindex("d0") == 0 || ip({"link", "del", "d0"}); }

    // A datagram to the station's group and port out of the adapter; the
    // system hands a copy to this computer's members of the group on it.
    static bool send(const QByteArray &bytes, quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ip_mreqn through{};
        through.imr_ifindex = static_cast<int>(::if_nametoindex("d0"));
        const int loop = 1;
        sockaddr_in group{};
        group.sin_family = AF_INET;
        group.sin_port = htons(port);
        ::inet_pton(AF_INET, "224.0.0.88", &group.sin_addr);
        const bool sent = fd >= 0 && through.imr_ifindex > 0 &&
                          ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &through, sizeof through) == 0 &&
                          ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) == 0 &&
                          ::sendto(fd, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr *>(&group),
                                   sizeof group) == bytes.size();
        if (fd >= 0) ::close(fd);
        return sent;
    }

private:
    static bool ip(const QStringList &args) { return QProcess::execute(QStringLiteral("ip"), args) == 0; }
};
