#include "iconhelper.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFile>
#include <QFontDatabase>

namespace {
// One instance: the private-use icon font the glyph ranges 0xE502-0xE792 and
// 0xE8D6-0xE95C once came from is not a free font, and no button of the
// station shows one of its glyphs, so every code point is FontAwesome's.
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
    fontAwesomeHelper = new IconHelper(QStringLiteral(":/font/fontawesome-webfont.ttf"), QStringLiteral("FontAwesome"));
}

IconHelper *IconHelper::getIconHelper(int)
{
    initFont();
    return fontAwesomeHelper;
}

void IconHelper::setIcon(QAbstractButton *button, int icon, quint32 size)
{
    IconHelper *helper = getIconHelper(icon);
    helper->font.setPixelSize(int(size));
    button->setFont(helper->font);
    button->setText(QChar(icon));
}
