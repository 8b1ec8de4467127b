#pragma once
// One place where every log and data file that could not be created is
// announced, so the main window can show it whichever vehicle (or vehicle
// constructor) ran into it.

#include <QObject>
#include <QString>

class FileErrorNotifier : public QObject
{
    Q_OBJECT
public:
    static FileErrorNotifier *instance();

    // Writes the debug line and emits fileError.
    void report(const char *debugText, const QString &path, const QString &reason);

signals:
    void fileError(const QString &path, const QString &reason);

private:
    FileErrorNotifier() = default;
};
