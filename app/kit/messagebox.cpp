#include "messagebox.h"

#include <QAbstractButton>
#include <QScreen>
#include <QVariant>

#include <algorithm>
#include <cstdlib>

namespace {

// Black text whatever the look, on a light box and light buttons of its own:
// on the dark look's window colour (#303030) black cannot be read. Only the
// buttons' colour is set, so the style still draws them; the sheet is set
// before the buttons are made.
const char *const kBoxSheet = "QMessageBox{background:#F0F0F0;}*{color:#000000;}QPushButton{background:#E1E1E1;}";

MessageBoxHook &hook()
{
    static MessageBoxHook instance;
    return instance;
}

// What the window manager's frame adds around a window's contents.
QMargins frameMargins(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QMessageBox::StandardButton run(MessageBoxKind kind, const QString &text)
{
    if (hook()) return hook()(kind, text);
    QMessageBox *box = createMessageBox(kind, text);
    const auto result = static_cast<QMessageBox::StandardButton>(box->exec());
    delete box;
    return result;
}

}  // namespace

QMessageBox *createMessageBox(MessageBoxKind kind, const QString &text, QWidget *parent)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QObject::tr("提示");
    if (kind == MessageBoxKind::Error) {
        icon = QMessageBox::Critical;
        title = QObject::tr("错误");
    } else if (kind == MessageBoxKind::Question) {
        icon = QMessageBox::Question;
        title = QObject::tr("询问");
    } else if (kind == MessageBoxKind::Warning) {
        icon = QMessageBox::Warning;
        title = QObject::tr("警告");
    }
    auto *box = new QMessageBox(icon, title, text, QMessageBox::NoButton, parent,
                                Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box->setStyleSheet(QString::fromLatin1(kBoxSheet));
    if (kind == MessageBoxKind::Question) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::Yes)->setText(QObject::tr("确 定"));
        box->button(QMessageBox::No)->setText(QObject::tr("取 消"));
    } else if (kind == MessageBoxKind::Warning) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Yes);
        box->button(QMessageBox::Yes)->setText(QObject::tr("确 定"));
    }
    return box;
}

MessageBoxHook setMessageBoxHook(MessageBoxHook newHook)
{
    MessageBoxHook previous = std::move(hook());
    hook() = std::move(newHook);
    return previous;
}

void showInfoBox(const QString &text)
{
    run(MessageBoxKind::Information, text);
}

void showErrorBox(const QString &text)
{
    run(MessageBoxKind::Error, text);
}

QMessageBox::StandardButton showQuestionBox(const QString &text)
{
    return run(MessageBoxKind::Question, text);
}

QMessageBox::StandardButton showWarningQuestion(const QString &text)
{
    return run(MessageBoxKind::Warning, text) == QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::No;
}

int showMessageBox(const QString &text, int type)
{
    switch (type) {
    case 0: showInfoBox(text); return 0;
    case 1: showErrorBox(text); return 0;
    case 2: return showQuestionBox(text);
    default: return 0;
    }
}

QMessageBox *showNonModalBox(MessageBoxKind kind, const QString &text, QWidget *owner, const QString &key)
{
    if (hook()) {
        hook()(kind, text);
        return nullptr;
    }
    QWidget *window = owner ? owner->window() : nullptr;
    const char *const keyProperty = "boxKey";
    const char *const placeProperty = "boxPlace";
    // Places are where a box's contents lie: a window manager frames a box
    // only after it is shown, which moves its frame but not its contents. A
    // box's own place counts until the window manager has put it there (it
    // maps the box where Qt first showed it), and where the operator moved
    // it counts too.
    QList<QPoint> taken;
    QMargins frame;  // of a box already framed, else of the window
    if (window) {
        frame = frameMargins(window);
        // A closed box lingers hidden until it is deleted: only a shown one counts.
        for (QMessageBox *open : window->findChildren<QMessageBox *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!open->isVisible())
                continue;
            if (!key.isEmpty() && open->property(keyProperty).toString() == key) {
                open->setText(text);
                open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
                open->raise();
                return open;
            }
            taken << open->geometry().topLeft() << open->property(placeProperty).toPoint();
            frame = frameMargins(open);
        }
    }
    QMessageBox *box = createMessageBox(kind, text, window);
    box->setProperty(keyProperty, key);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    // Centred on the window's contents: one that would lie exactly over a box
    // still open steps aside, so two vehicles' warnings never hide each other;
    // its frame stays on the screen.
    if (window) {
        const QPoint centred = window->geometry().center() - QPoint(box->width() / 2, box->height() / 2);
        const QRect area = box->screen()->availableGeometry().marginsRemoved(frame);
        const QPoint place = steppedBoxPosition(centred, box->size(), taken, area);
        box->setProperty(placeProperty, place);
        box->setGeometry(QRect(place, box->size()));
    }
    return box;
}

QPoint steppedBoxPosition(const QPoint &centred, const QSize &size, const QList<QPoint> &taken, const QRect &area)
{
    constexpr int kStep = 28;
    // Top-left corners that keep the whole box inside the area (its top-left
    // corner when the box is larger).
    const int left = area.left();
    const int top = area.top();
    const int right = std::max(left, area.right() + 1 - size.width());
    const int bottom = std::max(top, area.bottom() + 1 - size.height());
    const QPoint start(std::clamp(centred.x(), left, right), std::clamp(centred.y(), top, bottom));
    // The lattice start + (a, b) * kStep within those bounds.
    const int aMin = -((start.x() - left) / kStep);
    const int aMax = (right - start.x()) / kStep;
    const int bMin = -((start.y() - top) / kStep);
    const int bMax = (bottom - start.y()) / kStep;
    const auto place = [&](int a, int b) { return start + QPoint(a, b) * kStep; };
    // Down and right of the centre first, as a cascade, as far as the area
    // allows; then the nearest free place around the centre, ring by ring.
    for (int k = 0; k <= std::min(aMax, bMax); ++k)
        if (!taken.contains(place(k, k)))
            return place(k, k);
    const int rings = std::max({-aMin, aMax, -bMin, bMax});
    for (int ring = 1; ring <= rings; ++ring) {
        for (int b = std::max(-ring, bMin); b <= std::min(ring, bMax); ++b) {
            for (int a = std::max(-ring, aMin); a <= std::min(ring, aMax); ++a) {
                const bool onRing = std::max(std::abs(a), std::abs(b)) == ring;
                if (onRing && !(a == b && a > 0) && !taken.contains(place(a, b)))
                    return place(a, b);
            }
        }
    }
    return start;
}
