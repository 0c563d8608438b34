#pragma once

#include <QString>

namespace sonvirelle::FileBackups {

inline constexpr int KeptVersions = 20;

// Copies `file`, about to be saved over, into `folder` as "<name>.<date and time>", and removes
// the oldest copies of that name beyond KeptVersions. Returns why it could not, or an empty text.
QString Keep(const QString& file, const QString& folder, int keep = KeptVersions);

} // namespace sonvirelle::FileBackups
