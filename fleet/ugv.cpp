#include "ugv.h"

#include "logmanagement.h"

#include <QDebug>

UGV::UGV(char id_, QString ip_) : Robot(id_, std::move(ip_))
{
    // -128 is UGV 128, so the absolute value is taken in int.
    ugvState.ugv_id = static_cast<uint8_t>(qAbs(int(id)));
}

void UGV::printInfo()
{
    printNamedInfo();
}

void UGV::setUGVState(UGVState state)
{
    stateLog->setUGVState(state);
    ugvState = std::move(state);
}

UGVState UGV::getUGVState() const
{
    return ugvState;
}
