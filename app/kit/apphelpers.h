#pragma once
// Stateless helpers for the look and placement of the station's windows.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QAbstractItemView;
class QTableView;
class QWidget;

void setUtf8Codec(bool enable);
void setAppFont(int pixelSize);

// The screen under the cursor (screen 0 when the cursor is on none), its
// available geometry when available is true, else its full geometry.
QRect screenRect(bool available = true);
// Index of the first screen whose geometry holds point (edges count), 0 when none.
int screenIndexAt(const QList<QRect> &screens, const QPoint &point);
// Top-left corner that centres a widget of size in area.
QPoint centeredPosition(const QRect &area, const QSize &size);
// Where a window of size opens in the available area: centred at its own size
// when it fits; on a smaller area shrunk to it (never below minimum) and kept
// with its top-left corner inside, so its title bar stays reachable.
QRect fittedGeometry(const QRect &available, const QSize &size, const QSize &minimum);
// Places the widget by fittedGeometry in the available area of screenRect, at
// least at the minimum its layouts give it once refreshed: a stale, larger
// minimum would make the window grow past the screen as it is shown.
void centerOnScreen(QWidget *widget);

// Where a window's frame goes so that it lies in area: where it is when it
// does, else moved the least way in; a frame larger than the area keeps its
// top-left corner, and so its title bar, inside.
QPoint framePositionInside(const QRect &frame, const QRect &area);
// Shows a top-level window with its frame's top-left corner at position,
// moved inside the available area of its screen when its frame would leave
// it. The frame is known only once the window manager has put it around the
// window, so the window is placed again as it is first exposed.
void showInsideScreen(QWidget *window, const QPoint &position);

void makeFrameless(QWidget *widget, bool tool, bool stayOnTop, bool minMaxButtons);
void setupTableView(QTableView *view, int rowHeight, bool headerVisible, bool editable, bool stretchLast);
// Labels and buttons placed in a view's cells draw their text in their own
// colour, which can vanish into the selection: while their row is selected
// they take the view's selected-text colour, as the view's own cells do.
void followSelectionInCellWidgets(QAbstractItemView *view);
void applyDropShadow(QWidget *widget, double blurRadius, double xOffset, double yOffset);
