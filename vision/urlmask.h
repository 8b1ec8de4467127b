#pragma once
// Log texts may carry stream addresses with a user name and password
// ("rtsp://user:secret@host/"); every such address is logged with its user
// part replaced by "***".

#include <QString>

QString maskUrlCredentials(const QString &text);
