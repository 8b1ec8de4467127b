#pragma once
// Answers the station's message boxes during a test and keeps what they said.

#include "messagebox.h"

#include <QList>
#include <QPair>
#include <QStringList>

class BoxRecorder
{
public:
    BoxRecorder()
    {
        previous_ = setMessageBoxHook([this](MessageBoxKind kind, const QString &text) {
            boxes.append({kind, text});
            if (kind != MessageBoxKind::Question && kind != MessageBoxKind::Warning)
                return QMessageBox::Yes;
            if (!answers.isEmpty())
                return answers.takeFirst() ? QMessageBox::Yes : QMessageBox::No;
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
    // Every text, in the order the boxes opened.
    QStringList all() const
    {
        QStringList out;
        for (const auto &b : boxes) out << b.second;
        return out;
    }
    // Question and warning boxes, which the operator answers.
    QStringList questions() const
    {
        QStringList out;
        for (const auto &b : boxes)
            if (b.first == MessageBoxKind::Question || b.first == MessageBoxKind::Warning) out << b.second;
        return out;
    }

    // Questions take the queued answers in turn, then `answer`.
    QList<bool> answers;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QList<QPair<MessageBoxKind, QString>> boxes;

private:
    MessageBoxHook previous_;
};
