/*
 * Shows the displays' modal boxes, or hands the text to handlers installed by setHandlers; each
 * call checks its own handler first.
 */
#include "displayprompts.h"

#include <QMessageBox>

namespace DisplayPrompts {

namespace {
// File-wide, so a handler set once applies to every later prompt from any caller.
Notice infoHandler;
Notice errorHandler;
Question askHandler;

QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString &title,
                                   const QString &text, bool withNo)
{
    // The box has no parent and a fixed-size dialog hint; exec blocks until the operator answers
    // and returns the button pressed.
    QMessageBox box(icon, title, text, QMessageBox::NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setStyleSheet(QStringLiteral("color:#000000;"));
    box.setStandardButtons(withNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Yes);
    box.setButtonText(QMessageBox::Yes, QObject::tr("确 定"));
    if (withNo) box.setButtonText(QMessageBox::No, QObject::tr("取 消"));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
}  // namespace

void info(const QString &text)
{
    if (infoHandler)
        infoHandler(text);
    else
        runBox(QMessageBox::Information, QObject::tr("提示"), text, false);
}

void error(const QString &text)
{
    if (errorHandler)
        errorHandler(text);
    else
        runBox(QMessageBox::Critical, QObject::tr("错误"), text, false);
}

bool ask(const QString &text)
{
    if (askHandler) return askHandler(text);
    // Only the Yes button counts as confirming; any other result gives false.
    return runBox(QMessageBox::Question, QObject::tr("询问"), text, true) == QMessageBox::Yes;
}

void setHandlers(Notice info, Notice error, Question ask)
{
    infoHandler = std::move(info);
    errorHandler = std::move(error);
    askHandler = std::move(ask);
}

}  // namespace DisplayPrompts
