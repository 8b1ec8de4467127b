#pragma once
// Message boxes answered by the test instead of the operator.

#include "messagebox.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Records every message box the station opens and answers questions with `answer`.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        previous_ = setMessageBoxHook([this](MessageBoxKind kind, const QString &text) {
            boxes.append({kind, text});
            return answer;
        });
    }
    ~BoxRecorder() { setMessageBoxHook(previous_); }
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    QStringList texts(MessageBoxKind kind) const
    {
        QStringList out;
        for (const auto &b : boxes)
            if (b.first == kind) out << b.second;
        return out;
    }

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QList<QPair<MessageBoxKind, QString>> boxes;

private:
    MessageBoxHook previous_;
};
