#pragma once
// Answers the station's message boxes during a test and keeps what they said.

#include "messagebox.h"

#include <QList>
#include <QStringList>

struct BoxRecorder {
    QStringList infos, errors, questions;
    QList<bool> answers;  // for the questions, in turn; No once they run out

    BoxRecorder()
    {
        previous = setMessageBoxHook([this](MessageBoxKind kind, const QString &text) {
            switch (kind) {
            case MessageBoxKind::Information: infos << text; break;
            case MessageBoxKind::Error: errors << text; break;
            case MessageBoxKind::Question:
            case MessageBoxKind::Warning:
                questions << text;
                return !answers.isEmpty() && answers.takeFirst() ? QMessageBox::Yes : QMessageBox::No;
            }
            return QMessageBox::Yes;
        });
    }
    ~BoxRecorder() { setMessageBoxHook(previous); }
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

private:
    MessageBoxHook previous;
};
