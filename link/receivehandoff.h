#pragma once
// The bounded hand-off of received records from the receive threads to the GUI
// thread. State-like records wait as the newest one per vehicle and kind (a
// newer one replaces the one still waiting), so a flood of states costs the
// GUI thread one record per vehicle and kind per batch and the memory stays
// bounded. Every other record (text messages, echoes, parameter sets) waits in
// order and is never replaced; beyond a bound per vehicle it is dropped and
// counted, for the station to report.

#include "receivedrecords.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

class ReceiveHandoff
{
public:
    struct Item {
        int sender = 0;  // the frame's key
        received::AnyRecord record;
    };
    struct Limits {
        // In-order records of one registered vehicle waiting for the GUI thread.
        size_t perVehicle = 20000;
        // The same for all keys of no registered vehicle together.
        size_t unregistered = 2000;
    };
    enum class Outcome { Queued, Replaced, Dropped };
    struct Counts {
        long replaced = 0;               // state-like records replaced by a newer one
        std::map<int, long> dropped;     // in-order records dropped, per vehicle key
    };

    ReceiveHandoff() = default;
    explicit ReceiveHandoff(Limits limits) : limits_(limits) {}

    // Hands over a record concerning vehicle key. newest: it may replace (and
    // be replaced by) a waiting record of the same key and kind. registered:
    // key is a registered vehicle (else it shares the small unregistered
    // bound). wake is set when the consumer is asleep and must be woken.
    Outcome push(int key, int kind, bool newest, bool registered, Item item, bool &wake);

    // Everything waiting, in arrival order.
    std::vector<Item> takeAll();
    // The consumer found nothing to take: true when records came meanwhile
    // (it goes on), false when it may sleep until push wakes it.
    bool release();

    // In-order records of key (or of the unregistered keys) waiting reach
    // half their bound: a sender that can wait (TCP) should.
    bool congested(int key, bool registered) const;

    // Counts since the last call.
    Counts takeCounts();

private:
    static int slotKey(int key, int kind) { return key * 64 + kind; }
    size_t &waitingFor(int key, bool registered) { return registered ? waiting_[key] : waitingUnregistered_; }
    size_t limitFor(bool registered) const { return registered ? limits_.perVehicle : limits_.unregistered; }

    Limits limits_;
    mutable std::mutex mutex_;
    std::vector<Item> items_;
    std::unordered_map<int, size_t> newestAt_;  // slotKey -> index in items_
    std::unordered_map<int, size_t> waiting_;   // in-order records per registered key
    size_t waitingUnregistered_ = 0;
    bool consumerAwake_ = false;
    Counts counts_;
};
