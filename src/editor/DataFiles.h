#pragma once

#include <QString>

namespace sonvirelle {

inline constexpr const char* CatalogueFileName = "Patches.dat";
// The manual HELP opens, and the source it is made from (shipped beside it for word processors).
inline constexpr const char* HelpFileName = "Readme.html";
inline constexpr const char* HelpSourceName = "Readme.rtf";

// The program's read-only files: next to the executable (the build tree), then in the installed
// data folder, which lies where the build's install layout puts it relative to the program
// (../share/sonvirelle by default). The full path of the first that exists, or an empty text.
// The logging category "sonvirelle.data" (info) tells where each file was found or looked for.
QString FindDataFile(const QString& programDir, const QString& fileName);
// The same for the manual, installed with the documentation (../share/doc/sonvirelle).
QString FindDocumentFile(const QString& programDir, const QString& fileName);

} // namespace sonvirelle
