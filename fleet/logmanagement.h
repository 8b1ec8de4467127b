#pragma once
// The readable log of one vehicle. The state log (mode 0) writes the newest
// state of each kind at most once a second; the text log (mode 1) writes every
// text message as it arrives.

#include "logfile.h"
#include "records.h"

#include <QObject>
#include <QString>
#include <QTimer>

class LogManagement : public QObject
{
    Q_OBJECT
public:
    explicit LogManagement(QObject *parent = nullptr);
    // Drops blocks not yet written, then removes the file when it stayed empty
    // or when every state block ever written in it had the mode "NULL".
    ~LogManagement() override;

    // Creates the file in the data folder's log folder; a failure is reported
    // and leaves the log without a file.
    void open(QString fileName);
    // 0 periodic (1000 ms timer), 1 immediate; other values keep records only.
    void setMode(int mode);
    void setUAVState(UAVState state);
    void setUAVControlState(UAVControlState state);
    void setUGVState(UGVState state);
    void setTextInfo(TextInfo info);

    bool isOpen() const { return file.isOpen(); }
    QString fileName() const { return file.path(); }

private slots:
    void saveData();

private:
    template <class R> struct Kept {
        R record{};
        bool marked = false;
    };
    using Block = QStringList (LogManagement::*)();
    template <class R> void keep(Kept<R> &kept, R record, Block block);

    static QString timeLine();
    // The lines of each block, from the kept record.
    QStringList stateBlock();
    QStringList controlBlock();
    QStringList ugvBlock();
    QStringList textBlock();

    LogFile file;
    QTimer timer;
    int mode = 0;
    Kept<UAVState> uavState;
    Kept<UAVControlState> controlState;
    Kept<UGVState> ugvState;
    Kept<TextInfo> textInfo;
    // True while at least one state block was written and all had mode "NULL".
    bool modeNull = false;
    bool nonNullStateWritten = false;
};
