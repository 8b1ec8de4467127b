// Adds two vehicles' players in a fresh process, then prints what they left in
// the environment: GST_PLUGIN_PATH as hex bytes (or "unset"), then the names
// of any other variables that changed. Run by tst_showimage from a copy placed
// in folders of its choosing.

#include "showimage.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QProcessEnvironment before = QProcessEnvironment::systemEnvironment();
    {
        ShowImage first;
        ShowImage second;
    }
    const QProcessEnvironment after = QProcessEnvironment::systemEnvironment();

    const QByteArray path = qgetenv("GST_PLUGIN_PATH");
    std::printf("%s\n", qEnvironmentVariableIsSet("GST_PLUGIN_PATH") ? path.toHex().constData() : "unset");
    QStringList changed;
    const QStringList keys = before.keys() + after.keys();
    for (const QString &key : keys) {
        if (key != QLatin1String("GST_PLUGIN_PATH") && before.value(key) != after.value(key)
            && !changed.contains(key))
            changed << key;
    }
    std::printf("%s\n", changed.join(QLatin1Char(' ')).toUtf8().constData());
    return 0;
}
