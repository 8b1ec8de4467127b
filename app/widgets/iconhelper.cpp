#include "iconhelper.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFile>
#include <QFontDatabase>

namespace {
// The private-use "iconfont" is not a free font and is not bundled: its
// instance finds no file and keeps the default font, so glyphs of its ranges
// draw in that font.
IconHelper *iconFontHelper = nullptr;
IconHelper *fontAwesomeHelper = nullptr;
}

IconHelper::IconHelper(const QString &fontFile, const QString &fontName, QObject *parent)
    : QObject(parent)
{
    QFontDatabase database;
    if (!database.families().contains(fontName) && QFile::exists(fontFile)) {
        const int id = QFontDatabase::addApplicationFont(fontFile);
        if (QFontDatabase::applicationFontFamilies(id).isEmpty())
            qDebug() << QString("load %1 error").arg(fontName);
    }
    if (QFontDatabase().families().contains(fontName)) {
        font = QFont(fontName);
        font.setHintingPreference(QFont::PreferNoHinting);
    }
}

void IconHelper::initFont()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    iconFontHelper = new IconHelper(QStringLiteral(":/font/iconfont.ttf"), QStringLiteral("iconfont"));
    fontAwesomeHelper = new IconHelper(QStringLiteral(":/font/fontawesome-webfont.ttf"), QStringLiteral("FontAwesome"));
}

IconHelper *IconHelper::getIconHelper(int icon)
{
    initFont();
    const bool inIconFont = (icon >= 0xe502 && icon <= 0xe792) || (icon >= 0xe8d6 && icon <= 0xe95c);
    return inIconFont ? iconFontHelper : fontAwesomeHelper;
}

void IconHelper::setIcon(QAbstractButton *button, int icon, quint32 size)
{
    IconHelper *helper = getIconHelper(icon);
    helper->font.setPixelSize(int(size));
    button->setFont(helper->font);
    button->setText(QChar(icon));
}
