/*
 * Passes every message the map page sends on its channel on as a signal.
 */
#include "webjsdata.h"

WebJsData::WebJsData(QObject *parent)
    : QObject(parent)
{
}

void WebJsData::receiveData(const QString &type, const QVariant &data)
{
    emit receiveDataFromJs(type, data);
}
