#pragma once
// The station's message boxes: information ("提示"), error ("错误"),
// question ("询问") and warning question ("警告", Yes/No), black text on a
// light box whatever the look. Modal when they answer the operator's own
// action; a box that opens on its own is shown with showNonModalBox.

#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

enum class MessageBoxKind { Information, Error, Question, Warning };

// Builds the box of that kind without showing it; the caller owns it (or the
// parent, when one is given).
QMessageBox *createMessageBox(MessageBoxKind kind, const QString &text, QWidget *parent = nullptr);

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
// A box that opens without the operator asking (a warning, the end of a long
// run, a problem found on its own). It returns at once and leaves every window
// usable; it belongs to the window of owner, so it stays above that window
// while open (its transient) and closes with it, and it deletes itself when
// closed. A box of the same non-empty key still open under that window is
// given the new text and raised instead of a second box opening. Returns the
// box, or null when a hook answered it.
QMessageBox *showNonModalBox(MessageBoxKind kind, const QString &text, QWidget *owner,
                             const QString &key = QString());

// Where a box of size that opens on its own goes (the top-left corner of its
// contents): at centred (its place centred on the owner's window) or, when a
// still-open box holds that place (taken), at the first free place of a
// lattice of 28-pixel steps around it: down and right first, then the
// nearest. The whole box stays inside area (the screen's available area, less
// the frame). Only when every place of the lattice is held does it share one.
QPoint steppedBoxPosition(const QPoint &centred, const QSize &size, const QList<QPoint> &taken, const QRect &area);
