#pragma once
// The floating message panel: a translucent "消息反馈" badge the operator can
// drag about and double-click open to read the last four vehicle messages.

#include <QColor>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class TransparentWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxMessages = 4;

    explicit TransparentWidget(QWidget *parent = nullptr);

    void addMessage(const QColor &color, const QString &text);
    void setColors(const QColor &background, const QColor &text);

    bool isExpanded() const { return expanded; }
    QStringList heldMessages() const { return messages; }
    QList<QColor> heldColors() const { return colors; }
    QColor currentBackgroundColor() const { return backgroundColor; }
    QColor currentTextColor() const { return textColor; }

    // Set by the owner: when true, repaints put the panel back where the
    // operator last released it, so page layouts cannot carry it away.
    bool keepPosition = false;
    // Moves the panel to a spot its owner chose and holds it there as if the
    // operator had released it there.
    void placeAt(const QPoint &position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QPoint savedPos;
    QPoint dragOffset;
    bool expanded = false;
    bool sizeToggled = false;
    QPoint expandedPos;
    QPoint collapsedPos;
    QList<QColor> colors;
    QStringList messages;
    QColor backgroundColor{125, 125, 125, 125};
    QColor textColor{255, 255, 255, 255};
    bool pinned = true;
    bool hovered = false;
};
