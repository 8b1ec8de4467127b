#pragma once
// Every record the station receives, listed once. The decoder's getters, the
// dispatch of a decoded frame, the hand-off to the GUI thread, the meta-type
// registration and the hub's connections are all generated from this list, so
// a received type cannot be half wired: a line without its getter, a missing
// signal or hub slot does not compile, and neither does a record of AllRecords
// that is in neither this list nor the send-only list below
// (docs/adding-a-record.md).
//
// X(Record, getter, signal, hub, route, delivery)
//   getter    the decoder's getter of the last decoded record of that type, by
//             value (Communication::getUAVState, ...); the receive bridge
//             reads each record it dispatches through it
//   signal    the receive bridge's signal: (Record) or (int sender, Record)
//   hub       HUB(slot): the fleet hub's slot, of the signal's signature;
//             NO_HUB_SLOT: a record only the main window takes
//   route     the vehicle key the record concerns: BY_SENDER (the frame's key)
//             or BY_FIELD(name) (the vehicle number inside the record)
//   delivery  NEWEST: state-like, a newer one from the same vehicle replaces
//             one still waiting for the GUI thread; EVERY: each one is handed
//             over, in order, and never replaced

#include "records.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <variant>

#define LINK_RECEIVED_RECORDS(X)                                                                               \
    X(UAVState, getUAVState, signalUavState, HUB(slotUavState), BY_FIELD(uav_id), NEWEST)                     \
    X(TextInfo, getTextInfo, signalTextInfo, HUB(slotTextInfo), BY_SENDER, EVERY)                              \
    X(GimbalState, getGimbalState, signalGimbalState, HUB(slotGimbalState), BY_FIELD(Id), NEWEST)              \
    X(VisionDiff, getVisionDiff, signalVisionDiff, HUB(slotVisionDiff), BY_FIELD(id), NEWEST)                  \
    X(UGVState, getUGVState, signalUGVState, HUB(slotUGVState), BY_SENDER, NEWEST)                             \
    X(Heartbeat, getHeartbeat, signalHeartbeat, HUB(slotHeartbeat), BY_SENDER, NEWEST)                         \
    X(MultiDetectionInfo, getMultiDetectionInfo, signalMultiDetectionInfo, HUB(slotMultiDetectionInfo),        \
      BY_SENDER, NEWEST)                                                                                       \
    X(UAVControlState, getUAVControlState, signalUAVControlState, HUB(slotUAVControlState), BY_FIELD(uav_id), \
      NEWEST)                                                                                                  \
    X(UAVCommand, getUAVCommand, signalUAVCommand, HUB(slotUAVCommand), BY_SENDER, EVERY)                      \
    X(ParamSettings, getParamSettings, signalParamSettings, HUB(slotParamSettings), BY_SENDER, EVERY)          \
    X(SwarmCommand, getSwarmCommand, signalSwarmCommand, NO_HUB_SLOT, BY_SENDER, EVERY)

// Records the station only sends: the link decodes them (a vehicle-side peer
// reads them) but the station never dispatches them.
#define LINK_SEND_ONLY_RECORDS(X) \
    X(UGVCommand) X(ModeSelection) X(GimbalControl) X(GimbalService) X(GimbalParamSet) X(WindowPosition)

namespace received {

enum class Delivery { Newest, Every };

template <class R> struct Traits;  // one per received record, generated below

#define LINK_RECEIVED_HUB(slot) \
    template <class Hub> static constexpr auto hubSlot() { return &Hub::slot; }
#define LINK_RECEIVED_NO_HUB_SLOT \
    template <class Hub> static constexpr std::nullptr_t hubSlot() { return nullptr; }
#define LINK_RECEIVED_BY_FIELD(field) \
    static int key(const Record &record, int) { return record.field; }
#define LINK_RECEIVED_BY_SENDER \
    static int key(const Record &, int sender) { return sender; }
#define LINK_RECEIVED_NEWEST Delivery::Newest
#define LINK_RECEIVED_EVERY Delivery::Every
#define LINK_RECEIVED_TRAITS(R, getterName, signalName, hubColumn, routeColumn, deliveryColumn) \
    template <> struct Traits<R> {                                                                 \
        using Record = R;                                                                          \
        static constexpr const char *structName = "struct " #R;                                   \
        static constexpr Delivery delivery = LINK_RECEIVED_##deliveryColumn;                      \
        template <class Link> static constexpr auto getter() { return &Link::getterName; }         \
        template <class Bridge> static constexpr auto signal() { return &Bridge::signalName; }     \
        LINK_RECEIVED_##hubColumn                                                                  \
        LINK_RECEIVED_##routeColumn                                                                \
    };
LINK_RECEIVED_RECORDS(LINK_RECEIVED_TRAITS)
#undef LINK_RECEIVED_TRAITS

// Any one received record; monostate is only the empty value.
#define LINK_RECEIVED_COMMA_TYPE(R, ...) , R
using AnyRecord = std::variant<std::monostate LINK_RECEIVED_RECORDS(LINK_RECEIVED_COMMA_TYPE)>;
#undef LINK_RECEIVED_COMMA_TYPE
#define LINK_SEND_ONLY_COMMA_TYPE(R) , R
using SendOnly = std::tuple<std::monostate LINK_SEND_ONLY_RECORDS(LINK_SEND_ONLY_COMMA_TYPE)>;
#undef LINK_SEND_ONLY_COMMA_TYPE

template <class T, class List> struct Contains;
template <class T, template <class...> class L, class... U> struct Contains<T, L<U...>> {
    static constexpr bool value = (std::is_same_v<T, U> || ...);
};

// Every record of the link is received or sent only, never both. A record
// that breaks this fails in ListedOnce<Record>, so the compiler's
// "in instantiation of" line names it.
template <class Record> struct ListedOnce {
    static_assert(Contains<Record, AnyRecord>::value != Contains<Record, SendOnly>::value,
                  "this record of AllRecords belongs in LINK_RECEIVED_RECORDS or LINK_SEND_ONLY_RECORDS, not both");
    static constexpr bool value = true;
};
// And every record of the two lists is one of AllRecords, which the decoder
// stores and the codec dispatches.
template <class Record> struct InAllRecords {
    static_assert(Contains<Record, AllRecords>::value, "this record of the two lists is missing from AllRecords");
    static constexpr bool value = true;
};
template <class... R> constexpr bool eachListedOnce(const std::tuple<R...> *) { return (ListedOnce<R>::value && ...); }
template <class... R> constexpr bool eachInAllRecords(const std::variant<std::monostate, R...> *)
{
    return (InAllRecords<R>::value && ...);
}
template <class... R> constexpr bool eachInAllRecords(const std::tuple<std::monostate, R...> *)
{
    return (InAllRecords<R>::value && ...);
}
static_assert(eachListedOnce(static_cast<const AllRecords *>(nullptr)));
static_assert(eachInAllRecords(static_cast<const AnyRecord *>(nullptr)));
static_assert(eachInAllRecords(static_cast<const SendOnly *>(nullptr)));

constexpr int kKinds = static_cast<int>(std::variant_size_v<AnyRecord>) - 1;

template <class T, class... U> constexpr int indexIn(const std::variant<U...> *)
{
    int index = 0, found = -1;
    ((std::is_same_v<T, U> ? found = index++ : index++), ...);
    return found;
}

// The place of a received record in the list, from 0.
template <class R> constexpr int kindOf()
{
    return indexIn<R>(static_cast<const AnyRecord *>(nullptr)) - 1;
}

template <class R> struct Tag {
    using type = R;
};

// Calls f(Tag<R>{}) for every received record type R, in list order.
template <class F> void forEach(F &&f)
{
#define LINK_RECEIVED_CALL(R, ...) f(Tag<R>{});
    LINK_RECEIVED_RECORDS(LINK_RECEIVED_CALL)
#undef LINK_RECEIVED_CALL
}

}  // namespace received
