/*
 * Writes one column data file through LogFile: open creates it and writes the header, setLine
 * keeps the newest line and writes it while recording, and currentLine gives the newest line when
 * asked. A deferred builder is dropped as soon as a plain line replaces it or it has run once.
 */
#include "matlabdataformat.h"

#include "datafolder.h"

MatlabDataFormat::MatlabDataFormat(QObject *parent) : QObject(parent) {}

MatlabDataFormat::~MatlabDataFormat()
{
    file.closeAndRemoveIfEmpty();
}

void MatlabDataFormat::open(QString fileName, QString header)
{
    // Closing first stops recording, so a failed create leaves recording false and no line goes
    // into a stale file.
    close();
    if (!file.create(DataFolder::logPath(), fileName, "creater fail")) return;
    writeLine(header);
    recording = true;
}

void MatlabDataFormat::close()
{
    recording = false;
    file.close();
}

void MatlabDataFormat::setLine(QString line_)
{
    buildLine = nullptr;
    line = std::move(line_);
    if (recording) writeLine(line);
}

void MatlabDataFormat::setLine(std::function<QString()> build)
{
    if (recording) {
        // While recording, the builder runs now, so the line written is the one of this record.
        setLine(build());
        return;
    }
    buildLine = std::move(build);
}

QString MatlabDataFormat::currentLine() const
{
    if (buildLine) {
        line = buildLine();
        buildLine = nullptr;
    }
    return line;
}

void MatlabDataFormat::writeLine(const QString &text)
{
    file.writeLines({text});
}

QString MatlabDataFormat::dataLine(const QString &timeStamp, std::initializer_list<double> values)
{
    QString result = timeStamp;
    for (double value : values) {
        const QString text = QString::number(value, 'f', 2);
        // For example, -1.5 gives " -1.50" and 1.5 gives "  1.50", both six characters wide.
        result += text.startsWith('-') ? " " : "  ";
        result += text;
    }
    return result;
}
