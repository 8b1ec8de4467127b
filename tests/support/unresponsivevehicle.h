#pragma once
// A vehicle that holds the station's commands up on the vehicle command port
// (127.0.0.1:8889 by default), as a hung or overloaded onboard computer does:
// - BacklogFull: a listener that never accepts and whose accept queue is
//   already full, so a new connection is never answered (connect times out);
// - NeverReads: a listener that takes one connection and never reads from it,
//   with a small receive buffer, so the station's writes stall once the
//   buffers are full; that connection keeps its one place in the accept queue,
//   so a new connection after the station gives up is not answered either.
// Plain sockets, so nothing here is served by an event loop.

#include <QtGlobal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

class UnresponsiveVehicle
{
public:
    enum Mode { BacklogFull, NeverReads };

    explicit UnresponsiveVehicle(Mode mode, const char *address = "127.0.0.1", quint16 port = 8889)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &addr.sin_addr);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (mode == NeverReads) {
            const int small = 4096;  // inherited by the accepted connections
            ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
        ok_ = ::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
              ::listen(listener_, 0) == 0;
        if (!ok_ || mode != BacklogFull) return;
        // A backlog of 0 still queues one connection: fill it and then some,
        // so every later connection attempt is dropped unanswered.
        for (int i = 0; i < 3; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            fillers_.push_back(fd);
        }
        ::usleep(100 * 1000);  // let the first handshakes complete
    }
    ~UnresponsiveVehicle()
    {
        for (int fd : fillers_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    UnresponsiveVehicle(const UnresponsiveVehicle &) = delete;
    UnresponsiveVehicle &operator=(const UnresponsiveVehicle &) = delete;

    bool ok() const { return ok_; }

private:
    int listener_ = -1;
    std::vector<int> fillers_;
    bool ok_ = false;
};
