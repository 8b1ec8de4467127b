#pragma once
// A test program's own "NAME WxH" argument, taken out of argv before QTest
// reads the rest.

#include <QByteArray>
#include <QList>
#include <QSize>

#include <cstring>

// The size given after `name` (empty when there is none); argc and argv keep
// the other arguments.
inline QSize takeSizeArgument(int &argc, char **argv, const char *name)
{
    QSize size;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0 && i + 1 < argc) {
            const QList<QByteArray> parts = QByteArray(argv[++i]).split('x');
            if (parts.size() == 2)
                size = QSize(parts.at(0).toInt(), parts.at(1).toInt());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return size;
}
