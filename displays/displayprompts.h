#pragma once
// The modal boxes the displays show. Tests install their own answers so that a
// run never waits for an operator.

#include <QString>

#include <functional>

namespace DisplayPrompts {

using Notice = std::function<void(const QString &)>;
using Question = std::function<bool(const QString &)>;

void info(const QString &text);
void error(const QString &text);
// True when the operator confirms.
bool ask(const QString &text);

// Replaces the boxes; an empty function restores the standard box.
void setHandlers(Notice info, Notice error, Question ask);

}  // namespace DisplayPrompts
