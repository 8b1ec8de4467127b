#include "apphelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <QTextCodec>
#include <QWidget>
#include <QWindow>

void setUtf8Codec(bool enable)
{
    if (enable) QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf-8"));
}

void setAppFont(int pixelSize)
{
    QFont font(QStringLiteral("MicroSoft Yahei"));
    font.setPixelSize(pixelSize);
    QApplication::setFont(font);
}

int screenIndexAt(const QList<QRect> &screens, const QPoint &point)
{
    if (screens.size() < 2) return 0;
    for (int i = 0; i < screens.size(); ++i)
        if (screens.at(i).contains(point)) return i;
    return 0;
}

QRect screenRect(bool available)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return {};
    QList<QRect> geometries;
    for (const QScreen *screen : screens) geometries.append(screen->geometry());
    const QScreen *screen = screens.at(screenIndexAt(geometries, QCursor::pos()));
    return available ? screen->availableGeometry() : screen->geometry();
}

QPoint centeredPosition(const QRect &area, const QSize &size)
{
    // Integer division truncating toward zero, term by term.
    return {area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2};
}

QRect fittedGeometry(const QRect &available, const QSize &size, const QSize &minimum)
{
    const QSize fitted = size.boundedTo(available.size()).expandedTo(minimum);
    const QPoint centred = centeredPosition(available, fitted);
    return {QPoint(qMax(centred.x(), available.x()), qMax(centred.y(), available.y())), fitted};
}

namespace {

// A layout nested in another keeps the sizes its items had when it was last
// activated; on a window built and changed before it is shown they can be far
// from the sizes they have now. Children come after their parent in
// findChildren: backwards, every layout is brought up to date before the one
// that holds its widget.
void refreshLayouts(QWidget *widget)
{
    const QList<QWidget *> below = widget->findChildren<QWidget *>();
    for (auto it = below.crbegin(); it != below.crend(); ++it) {
        if (QLayout *layout = (*it)->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
    if (QLayout *layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

} // namespace

void centerOnScreen(QWidget *widget)
{
    refreshLayouts(widget);
    const QSize minimum = widget->minimumSizeHint().expandedTo(widget->minimumSize());
    widget->setGeometry(fittedGeometry(screenRect(true), widget->size(), minimum));
}

QPoint framePositionInside(const QRect &frame, const QRect &area)
{
    const int x = qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width()));
    const int y = qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

namespace {

// Puts its window's frame at the wished position, or inside the available
// area of its screen where it would leave it, once the window is exposed: by
// then the window manager has put its frame around it. The window's own frame
// geometry can lag behind the frame; the platform's margins are read afresh.
// One placement per window: a newer one replaces it.
class ExposedPlacement : public QObject
{
public:
    ExposedPlacement(QWidget *window, const QPoint &wished)
        : QObject(window), window(window), wished(wished)
    {
        const QString name = QStringLiteral("exposedPlacement");
        qDeleteAll(window->findChildren<QObject *>(name, Qt::FindDirectChildrenOnly));
        setObjectName(name);
        if (placed())
            deleteLater();
        else
            window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && placed())
            deleteLater();
        return false;
    }

private:
    // False while the window is not exposed, or its frame is still being made
    // (margins taken then can come out negative).
    bool placed()
    {
        QWindow *handle = window->windowHandle();
        if (!handle->isExposed())
            return false;
        const QMargins margins = handle->frameMargins();
        if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
            return false;
        const QRect frame = window->geometry().marginsAdded(margins);
        const QPoint inside = framePositionInside(QRect(wished, frame.size()), window->screen()->availableGeometry());
        if (inside != frame.topLeft())
            window->move(window->pos() + (inside - frame.topLeft()));
        return true;
    }

    QWidget *window;
    QPoint wished;
};

} // namespace

void showInsideScreen(QWidget *window, const QPoint &position)
{
    window->move(position);
    window->show();
    new ExposedPlacement(window, position);
}

void makeFrameless(QWidget *widget, bool tool, bool stayOnTop, bool minMaxButtons)
{
    widget->setProperty("form", true);
    widget->setProperty("canMove", true);
    widget->setWindowFlags(Qt::FramelessWindowHint);
    if (tool) widget->setWindowFlags(widget->windowFlags() | Qt::Tool);
    if (stayOnTop) widget->setWindowFlags(widget->windowFlags() | Qt::WindowStaysOnTopHint);
    if (minMaxButtons)
        widget->setWindowFlags(widget->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowMaximizeButtonHint);
}

void setupTableView(QTableView *view, int rowHeight, bool headerVisible, bool editable, bool stretchLast)
{
    view->setProperty("model", true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideNone);
    view->setAlternatingRowColors(false);
    view->verticalHeader()->setVisible(headerVisible);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(stretchLast);
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setFixedHeight(rowHeight);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setSectionsClickable(false);
    view->setEditTriggers(editable ? (QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked)
                                   : QAbstractItemView::NoEditTriggers);
}

void followSelectionInCellWidgets(QAbstractItemView *view)
{
    const auto follow = [view] {
        const QAbstractItemModel *model = view->model();
        const QItemSelectionModel *selection = view->selectionModel();
        const QString selectedSheet =
            QStringLiteral("color:%1;").arg(view->palette().color(QPalette::HighlightedText).name());
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                QWidget *cell = view->indexWidget(index);
                // Others (a progress bar) paint a face of their own under their text.
                if (!qobject_cast<QLabel *>(cell) && !qobject_cast<QAbstractButton *>(cell))
                    continue;
                const QString sheet = selection->isSelected(index) ? selectedSheet : QString();
                if (cell->styleSheet() != sheet)
                    cell->setStyleSheet(sheet);
            }
        }
    };
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, follow);
}

void applyDropShadow(QWidget *widget, double blurRadius, double xOffset, double yOffset)
{
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(blurRadius);
    shadow->setColor(QColor(0, 0, 0, 160));
    shadow->setOffset(xOffset, yOffset);
    widget->setGraphicsEffect(shadow);
}
