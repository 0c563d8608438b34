#pragma once

#include "SessionData.h"

#include <QString>

#include <optional>

namespace sonvirelle::SessionFolder {

// The session file in the session folder.
QString SessionFile(const QString& folder);

// The session the folder holds; nothing when it holds none. A file that cannot be read as a
// session is set aside, and `message` tells the user so.
std::optional<SessionData> Read(const QString& folder, QString& message);

// Renames the session file beside itself as "session-<why>-<date and time>.svs", never deleting
// it; the new name, or an empty text when it could not be renamed.
QString SetAside(const QString& folder, const QString& why);

} // namespace sonvirelle::SessionFolder
