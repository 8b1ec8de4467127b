/*
 * Registers each received record under its own name and its "struct" name.
 */
#include "recordmetatypes.h"

void registerRecordMetaTypes()
{
    received::forEach([](auto tag) {
        using R = typename decltype(tag)::type;
        qRegisterMetaType<R>();
        qRegisterMetaType<R>(received::Traits<R>::structName);
    });
}
