#pragma once
// Lets the operator drag any frameless window whose "canMove" property is set,
// by watching every event of the application.

#include <QObject>
#include <QPoint>

class AppInit : public QObject
{
    Q_OBJECT
public:
    static AppInit *Instance();

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void start();

private:
    explicit AppInit(QObject *parent = nullptr);

    // One drag at a time in the whole application.
    bool pressed_ = false;
    QPoint offset_;
};
