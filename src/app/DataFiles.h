#pragma once

#include <QString>

namespace sonvirelle {

inline constexpr const char* CatalogueFileName = "Patches.dat";
inline constexpr const char* HelpFileName = "Readme.rtf";

// The program's read-only files: next to the executable (the build tree), then in the installed
// data folder, which lies where the build's install layout puts it relative to the program
// (../share/sonvirelle by default). The full path of the first that exists, or an empty text.
// The logging category "sonvirelle.data" (info) tells where each file was found or looked for.
QString FindDataFile(const QString& programDir, const QString& fileName);

} // namespace sonvirelle
