#pragma once
// Hands out icon fonts so that buttons can show a glyph as their text; the
// font is chosen from the glyph's code point.

#include <QFont>
#include <QObject>

class QAbstractButton;

class IconHelper : public QObject
{
    Q_OBJECT
public:
    IconHelper(const QString &fontFile, const QString &fontName, QObject *parent = nullptr);

    static void initFont();
    static IconHelper *getIconHelper(int icon);
    static void setIcon(QAbstractButton *button, int icon, quint32 size = 12);

    QFont iconFont() const { return font; }

private:
    QFont font;
};
