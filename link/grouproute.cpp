/*
 * Asks the kernel's routing table, over a short-lived netlink route socket, which output interface
 * a route lookup for one IPv4 address returns. groupRoute opens the socket with a one-second
 * receive timeout. askKernel then sends one RTM_GETROUTE request with the address as a /32
 * destination and reads one answer. The socket is closed before the result is returned.
 */
#include "grouproute.h"

#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// One route request and its answer on a netlink socket of our own.
GroupRoute askKernel(int fd, in_addr group)
{
    struct {
        nlmsghdr header;
        rtmsg route;
        char attributes[RTA_SPACE(sizeof(in_addr))];
    } request{};
    // The length first covers only the rtmsg; the destination attribute is placed at its aligned
    // end, and the length is then grown to include it.
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.route.rtm_family = AF_INET;
    // A destination length of 32 asks for the route to this single address.
    request.route.rtm_dst_len = 32;
    auto *destination = reinterpret_cast<rtattr *>(reinterpret_cast<char *>(&request) + NLMSG_ALIGN(request.header.nlmsg_len));
    destination->rta_type = RTA_DST;
    destination->rta_len = RTA_LENGTH(sizeof group);
    std::memcpy(RTA_DATA(destination), &group, sizeof group);
    request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_SPACE(sizeof group);

    // A zeroed netlink address (pid 0) is the kernel.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) < 0)
        return {false, 0, errno};
    alignas(nlmsghdr) char answer[8192];
    // A single recv: the answer must fit one read of 8192 bytes; a timeout shows as an error here,
    // so the result is not known.
    const ssize_t length = ::recv(fd, answer, sizeof answer, 0);
    if (length < 0) return {false, 0, errno};
    int remaining = static_cast<int>(length);
    for (auto *message = reinterpret_cast<nlmsghdr *>(answer); NLMSG_OK(message, remaining);
         message = NLMSG_NEXT(message, remaining)) {
        if (message->nlmsg_type == NLMSG_ERROR) {
            const auto *failure = static_cast<const nlmsgerr *>(NLMSG_DATA(message));
            // No route (unreachable) is an answer; anything else is not.
            const int error = -failure->error;
            return {error == ENETUNREACH || error == EHOSTUNREACH, 0, error};
        }
        if (message->nlmsg_type != RTM_NEWROUTE) continue;
        auto *route = static_cast<rtmsg *>(NLMSG_DATA(message));
        int attributesLength = static_cast<int>(RTM_PAYLOAD(message));
        for (rtattr *attribute = RTM_RTA(route); RTA_OK(attribute, attributesLength);
             attribute = RTA_NEXT(attribute, attributesLength))
            if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) >= sizeof(int)) {
                int index = 0;
                std::memcpy(&index, RTA_DATA(attribute), sizeof index);
                // An index of 0 or below counts as known, with no interface and ENODEV.
                return {true, static_cast<unsigned>(index), index > 0 ? 0 : ENODEV};
            }
        // A route that names no output interface counts as known but leading nowhere.
        return {true, 0, ENETUNREACH};
    }
    // An answer with neither an error nor a route message leaves the route unknown (EPROTO).
    return {false, 0, EPROTO};
}

}  // namespace

GroupRoute groupRoute(in_addr group)
{
    // SOCK_CLOEXEC keeps the descriptor out of spawned processes.
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return {false, 0, errno};
    // The kernel answers at once; the wait only bounds a surprise.
    const timeval wait{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const GroupRoute route = askKernel(fd, group);
    ::close(fd);
    return route;
}
