#pragma once

#include <QString>

namespace sonvirelle {

inline constexpr const char* CatalogueFileName = "Patches.dat";
inline constexpr const char* HelpFileName = "Readme.rtf";

// The program's read-only files: next to the executable, then in the installed data folder
// (../share/sonvirelle from the executable). The full path of the first that exists, or an
// empty text.
QString FindDataFile(const QString& programDir, const QString& fileName);

} // namespace sonvirelle
