#pragma once
// Writer of one column data file of a UAV recording: a header line, then one
// line per record while recording.

#include "logfile.h"

#include <QObject>
#include <QString>

#include <functional>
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
    // The same for the line that build makes. A vehicle hands over a line per
    // record at its full rate, and outside a recording nothing but
    // currentLine() reads it: build runs at once only while recording, else
    // when currentLine() asks. build must give the line of the newest record
    // whenever it runs.
    void setLine(std::function<QString()> build);

    bool isRecording() const { return recording; }
    QString currentLine() const;
    QString fileName() const { return file.path(); }

    // The time stamp followed by each value in fixed notation with two
    // decimals, after two blanks, or one when the text begins with a minus
    // sign, so the columns line up.
    static QString dataLine(const QString &timeStamp, std::initializer_list<double> values);

private:
    void writeLine(const QString &text);

    mutable QString line;
    mutable std::function<QString()> buildLine;  // set while line is not yet built
    LogFile file;
    bool recording = false;
};
