#pragma once
// Writer of one column data file of a UAV recording: a header line, then one
// line per record while recording.

#include "logfile.h"

#include <QObject>
#include <QString>

#include <initializer_list>

class MatlabDataFormat : public QObject
{
    Q_OBJECT
public:
    explicit MatlabDataFormat(QObject *parent = nullptr);
    // Closes an open file, removing it when it holds no byte.
    ~MatlabDataFormat() override;

    // Creates fileName in the log folder and writes header as its first line.
    // Recording starts only when the file was created; a failure is reported.
    void open(QString fileName, QString header);
    void close();
    // Keeps the line as the current one and writes it while recording.
    void setLine(QString line);

    bool isRecording() const { return recording; }
    QString currentLine() const { return line; }
    QString fileName() const { return file.path(); }

    // The time stamp followed by each value in fixed notation with two
    // decimals, after two blanks, or one when the text begins with a minus
    // sign, so the columns line up.
    static QString dataLine(const QString &timeStamp, std::initializer_list<double> values);

private:
    void writeLine(const QString &text);

    QString line;
    LogFile file;
    bool recording = false;
};
