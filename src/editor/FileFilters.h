#pragma once

#include <QString>
#include <QStringList>

namespace sonvirelle {

// A dialog filter for one extension in both cases: file names on Linux are case-sensitive, and a
// bank saved elsewhere as "live.spb" must show beside "LIVE.SPB" in every file dialog (Qt's own
// matches case-insensitively, the desktop's native ones by the patterns given).
inline QString FileFilter(const QString& description, const QString& extension) {
    return QStringLiteral("%1 (*.%2 *.%3)")
        .arg(description, extension.toUpper(), extension.toLower());
}

// The bank page's open and save dialogs. The filters' positions are the answers' FilterIndex.
inline QStringList BankOpenFilters() {
    return {FileFilter(QStringLiteral("Sonvirelle Performance-bank"), QStringLiteral("SPB"))};
}
inline QStringList BankSaveFilters() {
    return {FileFilter(QStringLiteral("Sonvirelle Performance-bank"), QStringLiteral("SPB")),
            FileFilter(QStringLiteral("Standard Midi-file for Userbank 1"), QStringLiteral("MID")),
            FileFilter(QStringLiteral("Standard Midi-file for Userbank 2"), QStringLiteral("MID"))};
}
inline QStringList PerformanceFilters() {
    return {FileFilter(QStringLiteral("Sonvirelle Performance"), QStringLiteral("SPF")),
            FileFilter(QStringLiteral("SysEx-binary"), QStringLiteral("SYX"))};
}

} // namespace sonvirelle
