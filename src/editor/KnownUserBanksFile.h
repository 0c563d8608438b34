#pragma once

#include "KnownUserBank.h"

#include <QString>

namespace sonvirelle {

// What each user bank of each instrument (by its MIDI output port) is known to hold, kept in one
// small JSON file so that a send of the changes still knows after a restart. A missing or
// damaged file knows nothing; that only makes the next send of changes offer the whole bank.
class KnownUserBanksFile {
public:
    explicit KnownUserBanksFile(QString path) : Path(std::move(path)) {}

    // known-user-banks.json in the application's data folder.
    static QString DefaultPath();

    KnownUserBank Load(const QString& port, int userBank) const;
    // Replaces that bank's entry, writing the file anew in one step; false when it could not.
    bool Store(const QString& port, int userBank, const KnownUserBank& known) const;

private:
    QString Path;
};

} // namespace sonvirelle
