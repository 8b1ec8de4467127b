#pragma once
// Whether a new TCP connection gets a slot. The bounds (all connections, and
// per source address) hold against a peer that opens many idle connections.
// Each vehicle registered at an address widens that address's bound by one,
// so vehicles that share a host (a simulation host running several) each get
// their link. A connection from a registered vehicle's address is never shut
// out by the bounds: it takes the slot of a connection that has not yet
// delivered a frame of a registered vehicle, the longest idle of those first.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TcpAdmission {
    enum Verdict { Admit, RefuseAll, RefuseAddress, Replace };
    Verdict verdict = Admit;
    size_t victim = 0;  // the connection whose slot is taken, for Replace
};

// Peer has address (uint32_t), lastActivity (a time point) and
// servedRegistered (bool: it delivered a registered vehicle's frame).
// vehiclesAtAddress: how many registered vehicles have the new connection's
// address; maxPerAddress: the bound of an address without vehicles.
template <class Peer>
TcpAdmission admitTcpConnection(const std::vector<Peer> &peers, uint32_t address, int vehiclesAtAddress,
                                int maxConnections, int maxPerAddress)
{
    size_t fromAddress = 0;
    for (const Peer &p : peers) fromAddress += p.address == address;
    const bool addressFull = fromAddress >= static_cast<size_t>(maxPerAddress) + static_cast<size_t>(vehiclesAtAddress);
    const bool allFull = peers.size() >= static_cast<size_t>(maxConnections);
    if (!addressFull && !allFull) return {};
    const TcpAdmission refused{addressFull ? TcpAdmission::RefuseAddress : TcpAdmission::RefuseAll};
    if (vehiclesAtAddress <= 0) return refused;

    // Past the per-address bound only a connection of that address may give way.
    const Peer *idlest = nullptr;
    size_t victim = 0;
    for (size_t i = 0; i < peers.size(); ++i) {
        const Peer &p = peers[i];
        if (p.servedRegistered || (addressFull && p.address != address)) continue;
        if (!idlest || p.lastActivity < idlest->lastActivity) {
            idlest = &p;
            victim = i;
        }
    }
    if (!idlest) return refused;
    return {TcpAdmission::Replace, victim};
}
