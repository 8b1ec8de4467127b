#pragma once
// The station's message boxes: information ("提示"), error ("错误"),
// question ("询问") and warning question ("警告", Yes/No), black text whatever
// the theme. Modal, except the warnings shown with showNonModalBox.

#include <QMessageBox>
#include <QString>

#include <functional>

enum class MessageBoxKind { Information, Error, Question, Warning };

// Builds the box of that kind without showing it; the caller owns it.
QMessageBox *createMessageBox(MessageBoxKind kind, const QString &text);

// Answers boxes in place of the operator, so that code which asks can run
// unattended (tests, scripted runs). An empty hook restores the modal boxes.
// Returns the hook it replaces.
using MessageBoxHook = std::function<QMessageBox::StandardButton(MessageBoxKind kind, const QString &text)>;
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);

void showInfoBox(const QString &text);
void showErrorBox(const QString &text);
// Yes for "确 定", No for "取 消".
QMessageBox::StandardButton showQuestionBox(const QString &text);
// Yes or No; closing the box otherwise counts as No.
QMessageBox::StandardButton showWarningQuestion(const QString &text);
// type 0 information, 1 error (both return 0), 2 question (returns its
// answer); any other type shows nothing and returns 0.
int showMessageBox(const QString &text, int type);
// Shows a box of that kind and returns at once: the rest of the station stays
// usable while it is open, and it deletes itself when closed. Returns the box,
// or null when a hook answered it.
QMessageBox *showNonModalBox(MessageBoxKind kind, const QString &text);
