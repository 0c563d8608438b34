#pragma once

#include "KnownUserBank.h"

#include <QString>

#include <functional>

namespace sonvirelle {

// What each user bank of each instrument (by its MIDI output port) is known to hold, kept in one
// small JSON file so that a send of the changes still knows after a restart, and whatever the
// editor or the command-line tool did in between. A missing or damaged file knows nothing; that
// only makes the next send of changes offer the whole bank.
class KnownUserBanksFile {
public:
    explicit KnownUserBanksFile(QString path) : Path(std::move(path)) {}

    // DataPaths::KnownUserBanksPath(), shared by the editor and the command-line tool.
    static QString DefaultPath();

    KnownUserBank Load(const QString& port, int userBank) const;
    // Reads that bank's entry, lets change alter it and writes the file anew in one step, with
    // no other program writing meanwhile; false when it could not be written.
    bool Update(const QString& port, int userBank,
                const std::function<void(KnownUserBank&)>& change) const;

    // Before a send: its slots are forgotten, so that a send that never ends (the program
    // killed, the machine off) leaves them unknown. Writes only when one of them is known;
    // false when that write failed.
    bool ForgetBeforeSending(const QString& port, const TransferOptions& options) const;
    // After a transfer: what it proved (KnownUserBank::Learn). False when it could not be
    // written.
    bool Learn(const QString& port, const TPerfBank& bank, const TransferOptions& options,
               const TransferResult& result) const;

    const QString& Where() const { return Path; }

private:
    QString Path;
};

} // namespace sonvirelle
