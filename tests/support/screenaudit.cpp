/*
 * Audits a shown window for text that does not fit and for colours that stand out too little.
 * misfits() walks root's window and sizes each widget's text and icon with the metrics and style
 * rectangles that the widget itself draws with. It reports any widget whose needed size exceeds
 * its room, and any text widget that its parents clip or its siblings cover. lowContrast() grabs
 * the window as an image and compares palette or model text colours with the most frequent colour
 * behind them. drawnText and drawnApart judge contrast from pixels alone. Each finding is one line
 * that names the widget through describe().
 */
#include "screenaudit.h"

#include "legibility.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace ScreenAudit {

namespace {

using Legibility::TextAndIcon;

// The widgets keep their style options to themselves; a member pointer taken
// through a subclass reaches them without a cast.
template <class W, class Option>
void styleOption(const W *widget, Option *option)
{
    // Access only makes the protected initStyleOption visible. The member pointer still has W as
    // its class, so it can be called on the const W object without turning it into an Access.
    struct Access : W {
        using W::initStyleOption;
    };
    (widget->*(&Access::initStyleOption))(option);
}

bool onScreen(const QWidget *widget)
{
    // The widget must be shown, have a non-empty size, and not be wholly clipped or covered.
    return widget->isVisible() && !widget->size().isEmpty() && !widget->visibleRegion().isEmpty();
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void compare(const QWidget *widget, const QString &what, const QString &text, const QSize &needed, const QSize &room,
             QStringList &out)
{
    // A null shortfall means the needed size fits the room, so nothing is reported.
    const QSize missing = Legibility::shortfall(needed, room);
    if (missing.isNull())
        return;
    // what follows the name directly, which is why callers pass it with a leading space. A line
    // reads like: okButton item 2: "Apply" needs 52x16, has 40x16.
    out << QStringLiteral("%1%2: \"%3\" needs %4, has %5").arg(describe(widget), what, text, sizeText(needed), sizeText(room));
}

QSize textSize(const QWidget *widget, const QString &text)
{
    // TextShowMnemonic measures the text as a button draws it, with the shortcut ampersand left
    // out.
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text);
}

QSize iconSize(const QIcon &icon, const QSize &size)
{
    // A null icon gives an invalid size, which tells neededSize there is no icon. actualSize may
    // come back smaller than the size asked for.
    return icon.isNull() ? QSize() : icon.actualSize(size);
}

bool showsPicture(const QLabel *label)
{
    return !label->pixmap(Qt::ReturnByValue).isNull();
}

void checkLabel(const QLabel *label, QStringList &out)
{
    // Empty labels and pictures are skipped. So are labels whose tooltip repeats the text, since
    // the full text can still be read on hover.
    if (label->text().isEmpty() || showsPicture(label) || label->toolTip() == label->text())
        return;
    if (label->wordWrap()) {
        // A wrapped label can always fit its width, so only the height it needs at its current
        // width is compared.
        compare(label, QString(), label->text(), QSize(0, label->heightForWidth(label->width())), label->size(), out);
        return;
    }
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // Rich text is judged by sizeHint, because plain metrics would measure the markup tags as
    // text.
    if (rich) {
        compare(label, QString(), label->text(), label->sizeHint(), label->size(), out);
        return;
    }
    const int margin = label->margin();
    // Example: a 100x20 contents rectangle with margin 2 leaves 96x16 of room.
    const QSize room = label->contentsRect().adjusted(margin, margin, -margin, -margin).size();
    compare(label, QString(), label->text(), label->fontMetrics().size(0, label->text()), room, out);
}

void checkButton(const QAbstractButton *button, QStringList &out)
{
    const QString text = button->text();
    if (text.isEmpty())
        return;
    TextAndIcon contents;
    contents.text = textSize(button, text);
    QSize room;
    if (auto *push = qobject_cast<const QPushButton *>(button)) {
        QStyleOptionButton option;
        styleOption(push, &option);
        contents.icon = iconSize(option.icon, option.iconSize);
        // The room is the rectangle the style gives a push button's contents, with the same option
        // the button paints with.
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).size();
    } else if (auto *check = qobject_cast<const QCheckBox *>(button)) {
        QStyleOptionButton option;
        styleOption(check, &option);
        contents.icon = iconSize(option.icon, option.iconSize);
        room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).size();
    } else if (auto *radio = qobject_cast<const QRadioButton *>(button)) {
        QStyleOptionButton option;
        styleOption(radio, &option);
        contents.icon = iconSize(option.icon, option.iconSize);
        room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).size();
    } else if (auto *tool = qobject_cast<const QToolButton *>(button)) {
        QStyleOptionToolButton option;
        styleOption(tool, &option);
        Qt::ToolButtonStyle arrangement = option.toolButtonStyle;
        // Follow-style tool buttons take their arrangement from the style's hint, as they do when
        // painted.
        if (arrangement == Qt::ToolButtonFollowStyle)
            arrangement = Qt::ToolButtonStyle(tool->style()->styleHint(QStyle::SH_ToolButtonStyle, &option, tool));
        if (arrangement == Qt::ToolButtonIconOnly)
            return;
        if (arrangement != Qt::ToolButtonTextOnly)
            contents.icon = iconSize(option.icon, option.iconSize);
        // Text under an icon stacks the two; any other arrangement puts them side by side.
        contents.iconAbove = arrangement == Qt::ToolButtonTextUnderIcon;
        // What the style adds around the contents (padding, border, frame),
        // taken on contents larger than any minimum the style may impose.
        const QSize large(4000, 4000);
        // Example: if the style returns 4012x4010 for the large contents, chrome is 12x10, and an
        // 80x30 tool button leaves 68x20 of room.
        const QSize chrome = tool->style()->sizeFromContents(QStyle::CT_ToolButton, &option, large, tool) - large;
        room = tool->size() - chrome;
    } else {
        return;
    }
    compare(button, QString(), text, Legibility::neededSize(contents), room, out);
}

void checkCombo(const QComboBox *combo, QStringList &out)
{
    QStyleOptionComboBox option;
    styleOption(combo, &option);
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The label keeps a pixel off each side; an editable combo's line edit
    // keeps two.
    const int inset = combo->isEditable() ? 4 : 2;
    // Each item is measured against the same field, so any item the operator picks has to fit, not
    // only the current one.
    const QSize room(field.width() - inset, field.height());
    const QFontMetrics metrics = combo->fontMetrics();
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        if (text.isEmpty())
            continue;
        // A combo sizes itself to the ink of its texts, not to their advance.
        const QRect ink = metrics.boundingRect(text);
        TextAndIcon contents;
        // ink.right()+1 is the width from the text's origin to its last inked pixel; the height is
        // the font's full line height.
        contents.text = QSize(ink.right() + 1, metrics.height());
        contents.icon = iconSize(combo->itemIcon(i), combo->iconSize());
        compare(combo, QStringLiteral(" item %1").arg(i), text, Legibility::neededSize(contents), room, out);
    }
}

void checkLineEdit(const QLineEdit *edit, QStringList &out)
{
    // Password and no-echo modes do not show the text, so there is nothing to measure.
    if (edit->echoMode() != QLineEdit::Normal)
        return;
    QStyleOptionFrame panel;
    styleOption(edit, &panel);
    const QMargins margins = edit->textMargins();
    // The edit keeps two pixels of its own on each side of the text.
    const QRect room = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &panel, edit)
                           .adjusted(margins.left() + 2, margins.top(), -margins.right() - 2, -margins.bottom());
    const QFontMetrics metrics = edit->fontMetrics();
    if (edit->text().isEmpty()) {
        const QString placeholder = edit->placeholderText();
        if (placeholder.isEmpty())
            return;
        // The edit elides its placeholder to the room it has.
        if (metrics.elidedText(placeholder, Qt::ElideRight, room.width()) != placeholder)
            compare(edit, QStringLiteral(" placeholder"), placeholder, metrics.size(0, placeholder), room.size(), out);
        return;
    }
    // A tooltip that repeats the text keeps the whole text readable, as for labels.
    if (edit->toolTip() == edit->text())
        return;
    compare(edit, QString(), edit->text(), metrics.size(0, edit->text()), room.size(), out);
}

void checkGroupBox(const QGroupBox *box, QStringList &out)
{
    if (box->title().isEmpty())
        return;
    // Only the title's width is checked, against the whole box. A height of 0 means height is
    // never reported.
    compare(box, QStringLiteral(" title"), box->title(), QSize(textSize(box, box->title()).width(), 0), box->size(), out);
}

void checkTabBar(const QTabBar *bar, QStringList &out)
{
    struct Access : QTabBar {
        using QTabBar::initStyleOption;
    };
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty())
            continue;
        QStyleOptionTab option;
        (bar->*(&Access::initStyleOption))(&option, i);
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        // The style may already have shortened the tab text in the option. In that case the
        // shortening is reported rather than the sizes.
        if (option.text != bar->tabText(i))
            out << QStringLiteral("%1 tab %2: \"%3\" is elided to \"%4\"").arg(describe(bar)).arg(i).arg(bar->tabText(i), option.text);
        else
            compare(bar, QStringLiteral(" tab %1").arg(i), option.text, textSize(bar, option.text), room.size(), out);
    }
}

bool wordWrap(const QAbstractItemView *view)
{
    // Only tables, lists and trees expose word wrap; any other view is measured as if it does not
    // wrap.
    if (auto *table = qobject_cast<const QTableView *>(view))
        return table->wordWrap();
    if (auto *list = qobject_cast<const QListView *>(view))
        return list->wordWrap();
    if (auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->wordWrap();
    return false;
}

bool hiddenCell(const QAbstractItemView *view, int row, int column)
{
    // Only table rows and columns and list rows can be hidden here; other views count every cell
    // as shown.
    if (auto *table = qobject_cast<const QTableView *>(view))
        return table->isRowHidden(row) || table->isColumnHidden(column);
    if (auto *list = qobject_cast<const QListView *>(view))
        return list->isRowHidden(row);
    return false;
}

// Calls back for every cell of the top level that lies wholly in the view's
// visible area and shows a text.
template <class Visit>
void forEachShownCell(const QAbstractItemView *view, Visit visit)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QRect area = view->viewport()->rect();
    // Only top-level rows under the root index are visited, so children of tree items are not
    // checked.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            // A cell covered by an index widget is skipped here, because that widget is checked on
            // its own.
            if (hiddenCell(view, row, column) || view->indexWidget(index))
                continue;
            const QRect rect = view->visualRect(index);
            // Cells only partly inside the viewport are skipped, since they show the rest when
            // scrolled to.
            if (!area.contains(rect) || index.data(Qt::DisplayRole).toString().isEmpty())
                continue;
            visit(index, rect);
        }
    }
}

void checkItemView(const QAbstractItemView *view, QStringList &out)
{
    forEachShownCell(view, [&](const QModelIndex &index, const QRect &rect) {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (index.data(Qt::ToolTipRole).toString() == text)
            return;
        // The option is filled the way the view fills it for painting, so the delegate's sizeHint
        // matches what is drawn.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = rect;
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        option.decorationSize = view->iconSize();
        option.textElideMode = view->textElideMode();
        if (wordWrap(view))
            option.features |= QStyleOptionViewItem::WrapText;
        const QSize needed = view->itemDelegate(index)->sizeHint(option, index);
        compare(view, QStringLiteral(" cell %1,%2").arg(index.row()).arg(index.column()), text, needed, rect.size(), out);
    });
}

void checkHeader(const QHeaderView *header, QStringList &out)
{
    struct Access : QHeaderView {
        using QHeaderView::sectionSizeFromContents;
    };
    // Vertical headers are skipped, as are headers with no model.
    if (header->orientation() != Qt::Horizontal || !header->model())
        return;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const int at = header->sectionViewportPosition(logical);
        // Hidden sections are skipped, as are sections that start left of the viewport or run past
        // its right edge.
        if (header->isSectionHidden(logical) || at < 0 || at + header->sectionSize(logical) > header->viewport()->width())
            continue;
        const QString text = header->model()->headerData(logical, Qt::Horizontal).toString();
        if (text.isEmpty())
            continue;
        // sectionSizeFromContents is protected and is reached with the same trick. Only its width
        // is compared, since the height passed is 0.
        const QSize needed = (header->*(&Access::sectionSizeFromContents))(logical);
        compare(header, QStringLiteral(" section %1").arg(logical), text, QSize(needed.width(), 0),
                QSize(header->sectionSize(logical), header->height()), out);
    }
}

bool insideScrolledArea(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(up->parentWidget()); area && area->viewport() == up)
            return true;
    return false;
}

// A text widget that its parents do not show whole; one in a scrolled area
// shows the rest when scrolled to.
void checkClipping(const QWidget *widget, const QString &text, QStringList &out)
{
    if (insideScrolledArea(widget))
        return;
    // The hidden part is the widget's rectangle minus its visible region. It counts both what
    // parents clip and what siblings cover.
    const QRegion hidden = QRegion(widget->rect()) - widget->visibleRegion();
    if (hidden.isEmpty())
        return;
    out << QStringLiteral("%1: \"%2\" shows only %3 of %4")
               .arg(describe(widget), text, sizeText(widget->visibleRegion().boundingRect().size()), sizeText(widget->size()));
}

QString shownText(const QWidget *widget)
{
    // Label pictures count as no text. A combo shows its current text, and an empty edit shows its
    // placeholder.
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return showsPicture(label) ? QString() : label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    return QString();
}

QHash<QRgb, int> colourCounts(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    // The area is clipped to the picture first, so pixel() is never asked for a point outside the
    // image.
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    return counts;
}

QRgb mostFrequent(const QHash<QRgb, int> &counts)
{
    QRgb best = 0;
    int bestCount = -1;
    // On a tie, the colour met first in the hash's order wins. With no pixels at all, the result
    // is 0.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

QColor mostFrequentColour(const QImage &picture, const QRect &area)
{
    return QColor::fromRgb(mostFrequent(colourCounts(picture, area)));
}

bool hasOwnTextColour(const QWidget *widget)
{
    // "color:" counts only at the start or after ';', '{' or white space, so "background-color:"
    // does not count as a text colour.
    static const QRegularExpression colour(QStringLiteral("(^|[;{\\s])color\\s*:"));
    return colour.match(widget->styleSheet()).hasMatch();
}

// Fields the operator types into or reads from: what they show must stand
// out even while they are empty.
bool isField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget);
}

void checkContrast(const QWidget *widget, const QString &what, const QColor &foreground, const QColor &background,
                   QStringList &out)
{
    const double ratio = Legibility::contrastRatio(foreground, background);
    // A line reads like: nameEdit: #777777 on #ffffff has contrast 4.48, needs the minimum; the
    // ratio is given to two decimals.
    if (ratio >= Legibility::kMinimumContrast)
        return;
    out << QStringLiteral("%1%2: %3 on %4 has contrast %5, needs %6")
               .arg(describe(widget), what, foreground.name(), background.name())
               .arg(ratio, 0, 'f', 2)
               .arg(Legibility::kMinimumContrast);
}

}  // namespace

void waitUntilLaidOut(QWidget *top)
{
    const auto layout = [top] {
        // A snapshot holds each visible child's rectangle in the top widget's coordinates.
        QVector<QRect> places;
        for (const QWidget *widget : top->findChildren<QWidget *>())
            if (widget->isVisible())
                places << QRect(widget->mapTo(top, QPoint()), widget->size());
        return places;
    };
    QVector<QRect> before = layout();
    // This returns once two snapshots 100 ms apart are equal. It gives up after 50 tries, about 5
    // seconds, still laid out or not.
    for (int tries = 0; tries < 50; ++tries) {
        QTest::qWait(100);
        const QVector<QRect> now = layout();
        if (now == before)
            return;
        before = now;
    }
}

QString describe(const QWidget *widget)
{
    // A widget with no name is described by its class and its nearest named ancestor, as in
    // "QLabel in statusPanel", or with "?" when no ancestor has a name.
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    const QWidget *named = widget->parentWidget();
    while (named && named->objectName().isEmpty())
        named = named->parentWidget();
    return QStringLiteral("%1 in %2")
        .arg(QString::fromLatin1(widget->metaObject()->className()), named ? named->objectName() : QStringLiteral("?"));
}

// The widgets of root's window below root, root included; windows of their
// own (tool windows, pop-ups) are looked at on their own.
QList<QWidget *> shownBelow(QWidget *root)
{
    QList<QWidget *> shown;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    // Widgets whose window is not root's window (tool windows and pop-ups) are left out.
    for (QWidget *widget : qAsConst(widgets))
        if (widget->window() == root->window() && onScreen(widget))
            shown << widget;
    return shown;
}

QStringList misfits(QWidget *root)
{
    QStringList out;
    for (const QWidget *widget : shownBelow(root)) {
        // QHeaderView is an item view, so it has to be tested before QAbstractItemView or it would
        // be checked as one.
        if (auto *label = qobject_cast<const QLabel *>(widget))
            checkLabel(label, out);
        else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
            checkButton(button, out);
        else if (auto *combo = qobject_cast<const QComboBox *>(widget))
            checkCombo(combo, out);
        else if (auto *edit = qobject_cast<const QLineEdit *>(widget))
            checkLineEdit(edit, out);
        else if (auto *box = qobject_cast<const QGroupBox *>(widget))
            checkGroupBox(box, out);
        else if (auto *bar = qobject_cast<const QTabBar *>(widget))
            checkTabBar(bar, out);
        else if (auto *header = qobject_cast<const QHeaderView *>(widget))
            checkHeader(header, out);
        else if (auto *view = qobject_cast<const QAbstractItemView *>(widget))
            checkItemView(view, out);
        // The clipping check runs for every widget that shows text, whatever its kind.
        const QString text = shownText(widget);
        if (!text.isEmpty())
            checkClipping(widget, text, out);
    }
    return out;
}

QStringList lowContrast(QWidget *root)
{
    QStringList out;
    QWidget *window = root->window();
    // The grab is taken in device pixels, so widget rectangles are scaled by the picture's pixel
    // ratio.
    const QImage picture = window->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    auto inPicture = [&](const QWidget *widget, const QRect &rect) {
        const QRect inWindow(widget->mapTo(window, rect.topLeft()), rect.size());
        // Example: at scale 2, a rectangle at (10,5) of 30x20 in the window becomes (20,10) of
        // 60x40 in the picture.
        return QRect((inWindow.topLeft() * scale), inWindow.size() * scale);
    };

    for (const QWidget *widget : shownBelow(root)) {
        // A disabled control is not there to be read.
        if (!widget->isEnabled())
            continue;
        const bool field = isField(widget);
        // Fields are always checked; other widgets only when their style sheet sets a text colour
        // and they show some text.
        if (field || (hasOwnTextColour(widget) && !shownText(widget).isEmpty())) {
            // A field is judged by the colour of what is typed into it, and any other widget by
            // its own foreground role.
            const QPalette::ColorRole text = field ? QPalette::Text : widget->foregroundRole();
            const QColor foreground = widget->palette().color(QPalette::Active, text);
            // The background is the most frequent colour over the whole widget, because text
            // strokes cover fewer pixels than what lies behind them.
            checkContrast(widget, QString(), foreground, mostFrequentColour(picture, inPicture(widget, widget->rect())), out);
        }
        if (auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
            forEachShownCell(view, [&](const QModelIndex &index, const QRect &rect) {
                // Only cells whose model gives its own foreground are checked; cells without one
                // use the view's palette.
                const QVariant foreground = index.data(Qt::ForegroundRole);
                if (!foreground.isValid())
                    return;
                // Cell rectangles are in viewport coordinates, so they are mapped from the
                // viewport rather than from the view.
                const QColor background = mostFrequentColour(picture, inPicture(view->viewport(), rect));
                checkContrast(view, QStringLiteral(" cell %1,%2").arg(index.row()).arg(index.column()),
                              foreground.value<QBrush>().color(), background, out);
            });
        }
    }
    return out;
}

// Antialiasing spreads a thin stroke over shades of its colour; a dozen
// pixels of a short text, or of a tick, reach at least the contrast of its
// strokes.
DrawnText drawnText(const QImage &picture, const QRect &area, int leastPixels)
{
    const QHash<QRgb, int> counts = colourCounts(picture, area);
    DrawnText drawn;
    drawn.background = QColor::fromRgb(mostFrequent(counts));
    // If no set of colours reaches leastPixels, the text stays the background colour and ratio
    // keeps its default.
    drawn.text = drawn.background;
    // The colours, the most contrasting first.
    std::vector<std::pair<double, QRgb>> colours;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        colours.emplace_back(Legibility::contrastRatio(QColor::fromRgb(it.key()), drawn.background), it.key());
    // The sort puts the highest contrast first; on equal ratios, the larger colour value comes
    // first.
    std::sort(colours.begin(), colours.end(), std::greater<>());
    int reached = 0;
    for (const auto &[ratio, colour] : colours) {
        // Pixels are added from the most contrasting colour down. Example: with leastPixels 12, 5
        // pixels at ratio 21 and 9 at ratio 4.5 first reach 12 at the second colour, which gives
        // 4.5.
        reached += counts.value(colour);
        if (reached >= leastPixels) {
            drawn.ratio = ratio;
            drawn.text = QColor::fromRgb(colour);
            break;
        }
    }
    return drawn;
}

DrawnText drawnApart(const QImage &with, const QImage &without, const QRect &area)
{
    struct Pair {
        double ratio;
        QRgb drawn;
        QRgb under;
    };
    std::vector<Pair> pairs;
    // Only pixels that lie in the area and in both images are compared.
    const QRect inside = area & with.rect() & without.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb drawn = with.pixel(x, y);
            const QRgb under = without.pixel(x, y);
            // Each pair is one pixel with the text drawn and the same pixel without it, so any
            // background shows only where the text changed it.
            pairs.push_back({Legibility::contrastRatio(QColor::fromRgb(drawn), QColor::fromRgb(under)), drawn, under});
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) { return a.ratio > b.ratio; });
    DrawnText apart;
    // With fewer pixels than kLeastTextPixels, the default DrawnText is returned.
    if (pairs.size() < size_t(kLeastTextPixels))
        return apart;
    // The pair at position kLeastTextPixels in the sorted list gives the contrast that at least
    // that many pixels reach.
    const Pair &reached = pairs[kLeastTextPixels - 1];
    apart.ratio = reached.ratio;
    apart.text = QColor::fromRgb(reached.drawn);
    apart.background = QColor::fromRgb(reached.under);
    return apart;
}

}  // namespace ScreenAudit
