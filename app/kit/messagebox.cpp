#include "messagebox.h"

#include <QAbstractButton>
#include <QVariant>

namespace {

MessageBoxHook &hook()
{
    static MessageBoxHook instance;
    return instance;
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
    box->setStyleSheet(QStringLiteral("color:#000000;"));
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
    if (window && !key.isEmpty()) {
        // A closed box lingers hidden until it is deleted: only a shown one counts.
        for (QMessageBox *open : window->findChildren<QMessageBox *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (open->isVisible() && open->property(keyProperty).toString() == key) {
                open->setText(text);
                open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
                open->raise();
                return open;
            }
        }
    }
    QMessageBox *box = createMessageBox(kind, text, window);
    box->setProperty(keyProperty, key);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    return box;
}
