/*
 * Issues send tickets from one atomic counter, first ticket 1, and names a wire type number by its
 * record, else by its digits.
 */
#include "sendreport.h"

#include "records.h"

#include <atomic>

uint64_t newSendTicket()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

QString recordKindName(int type)
{
    QString name = QString::number(type);
    forEachRecordType([&](auto record) {
        using R = decltype(record);
        if (MsgTypeOf<R>::value == type) name = QLatin1String(R::recordName);
    });
    return name;
}
