#include "hintcolours.h"

#include "legibility.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

HintColours::HintColours(QObject *parent) : QObject(parent) {}

bool HintColours::eventFilter(QObject *watched, QEvent *event)
{
    // A sheet sets a widget's palette as it polishes it: at its first show and
    // whenever a sheet changes.
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::Polish)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    QPalette palette = edit->palette();
    // A translucent field shows the window's colour through it.
    const QColor window = QApplication::palette().color(QPalette::Window);
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor field = Legibility::blendedOnto(palette.color(group, QPalette::Base), window);
        const QColor hint = Legibility::hintColour(palette.color(group, QPalette::Text), field);
        if (palette.color(group, QPalette::PlaceholderText) != hint) {
            palette.setColor(group, QPalette::PlaceholderText, hint);
            changed = true;
        }
    }
    // Setting the palette raises another change, which finds nothing to do.
    if (changed)
        edit->setPalette(palette);
    return false;
}
