#pragma once

#include <QObject>
#include <QVariant>

// The one station object the map page sees on its script channel ("objName").
class WebJsData : public QObject
{
    Q_OBJECT
public:
    explicit WebJsData(QObject *parent = nullptr);

public slots:
    void receiveData(const QString &type, const QVariant &data);

signals:
    void receiveDataFromJs(const QString &type, const QVariant &data);
};
