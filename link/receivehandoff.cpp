/*
 * Keeps all hand-off state under one mutex: push appends an item, or overwrites the waiting item
 * of the same vehicle and kind; takeAll swaps out the whole batch and resets the slot index and
 * the waiting counts; release lets the consumer sleep, so only the next push sets wake.
 */
#include "receivehandoff.h"

ReceiveHandoff::Outcome ReceiveHandoff::push(int key, int kind, bool newest, bool registered, Item item,
                                             bool &wake)
{
    std::lock_guard<std::mutex> lock(mutex_);
    wake = false;
    Outcome outcome = Outcome::Queued;
    if (newest) {
        // The index stored is the one push_back gives the item below; a later record of the same
        // slot overwrites that item, which keeps its place in arrival order.
        const auto [it, fresh] = newestAt_.try_emplace(slotKey(key, kind), items_.size());
        if (!fresh) {
            items_[it->second] = std::move(item);
            ++counts_.replaced;
            return Outcome::Replaced;
        }
    } else {
        size_t &waiting = waitingFor(key, registered);
        // With perVehicle 20000, the 20001st in-order record of one vehicle still waiting is
        // dropped.
        if (waiting >= limitFor(registered)) {
            ++counts_.dropped[key];
            return Outcome::Dropped;
        }
        ++waiting;
    }
    items_.push_back(std::move(item));
    if (!consumerAwake_) {
        consumerAwake_ = true;
        wake = true;
    }
    return outcome;
}

std::vector<ReceiveHandoff::Item> ReceiveHandoff::takeAll()
{
    std::vector<Item> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(items_);
    newestAt_.clear();
    waiting_.clear();
    waitingUnregistered_ = 0;
    return taken;
}

bool ReceiveHandoff::release()
{
    std::lock_guard<std::mutex> lock(mutex_);
    consumerAwake_ = !items_.empty();
    return consumerAwake_;
}

bool ReceiveHandoff::congested(int key, bool registered) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!registered) return waitingUnregistered_ * 2 >= limits_.unregistered;
    const auto it = waiting_.find(key);
    return it != waiting_.end() && it->second * 2 >= limits_.perVehicle;
}

ReceiveHandoff::Counts ReceiveHandoff::takeCounts()
{
    std::lock_guard<std::mutex> lock(mutex_);
    Counts counts;
    std::swap(counts, counts_);
    return counts;
}
