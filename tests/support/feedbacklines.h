#pragma once
// What the main window's feedback list ("text_info_list") shows, as the
// operator reads it.

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

// The lines, top to bottom, that contain every one of parts (all lines when
// parts is empty).
inline QStringList feedbackLines(const QWidget &window, const QStringList &parts = {})
{
    const auto *list = window.findChild<QListWidget *>(QStringLiteral("text_info_list"));
    if (!list)
        qFatal("no feedback list");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        const QString line = list->item(i)->text();
        bool all = true;
        for (const QString &part : parts)
            all = all && line.contains(part);
        if (all)
            lines << line;
    }
    return lines;
}
