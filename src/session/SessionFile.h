#pragma once

#include "SessionData.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sonvirelle {

// The session file's bytes: a signature, a version, the session, and a SHA-256 of all that, so
// a file cut short, damaged or written by something else is recognised and never half-read.
namespace SessionFile {

QByteArray Encode(const SessionData& session);
// The session, or nothing with why in `problem`.
std::optional<SessionData> Decode(const QByteArray& bytes, QString& problem);

// Whether a stored change of size bytes from record byte first lies inside the record; a file
// that says otherwise is refused before anything is allocated for it.
bool ChangeFitsRecord(qint32 first, quint32 size);

} // namespace SessionFile

} // namespace sonvirelle
