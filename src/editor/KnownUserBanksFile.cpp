/*
 * Keeps the fingerprints of user bank slots in one JSON file, nested by output port and then bank.
 * Loading follows that nesting, and a missing or mistyped level reads as empty and ends in a
 * default KnownUserBank. Storing reads the whole file again and replaces one bank in it, so the
 * other entries are carried over.
 */
#include "KnownUserBanksFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace sonvirelle {

namespace {

// { "<output port>": { "User-1": ["<16 hex digits>" or null, ... 128 of them], ... }, ... }
QString BankKey(int userBank) {
    return QStringLiteral("User-%1").arg(userBank);
}

QJsonObject ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonArray ToJson(const KnownUserBank& known) {
    QJsonArray entries;
    for (const auto& slot : known.Slots) {
        // Hex text, because a JSON number held as a double is exact only up to 2^53; 255 becomes
        // "ff".
        entries.append(slot ? QJsonValue(QString::number(*slot, 16)) : QJsonValue());
    }
    return entries;
}

KnownUserBank FromJson(const QJsonArray& entries) {
    KnownUserBank known;
    // Slots match by position, so an array of another length is dropped whole.
    if (entries.size() != BankSize) {
        return known;
    }
    for (int slot = 0; slot < BankSize; ++slot) {
        bool ok = false;
        // A null entry reads as an empty string, which fails to parse, so its slot stays as
        // constructed.
        const auto fingerprint = entries[slot].toString().toULongLong(&ok, 16);
        if (ok) {
            known.Slots[static_cast<std::size_t>(slot)] = fingerprint;
        }
    }
    return known;
}

} // namespace

QString KnownUserBanksFile::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/known-user-banks.json");
}

KnownUserBank KnownUserBanksFile::Load(const QString& port, int userBank) const {
    return FromJson(ReadAll(Path)[port].toObject()[BankKey(userBank)].toArray());
}

bool KnownUserBanksFile::Store(const QString& port, int userBank,
                               const KnownUserBank& known) const {
    QJsonObject all = ReadAll(Path);
    QJsonObject banks = all[port].toObject();
    banks[BankKey(userBank)] = ToJson(known);
    all[port] = banks;
    if (!QDir().mkpath(QFileInfo(Path).absolutePath())) {
        return false;
    }
    // Only commit replaces the old file, so a failed write leaves it intact.
    QSaveFile file(Path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(all).toJson(QJsonDocument::Compact)) >= 0 && file.commit();
}

} // namespace sonvirelle
