/*
 * Keeps the fingerprints and read times of the user banks as one JSON object on disk. Load reads
 * the file and picks out one bank, while Update takes a lock, reads everything, lets the caller
 * alter one bank and replaces the whole file. Learn and ForgetBeforeSending are built on these
 * two. Nothing is cached between calls, so the next call sees what another program wrote.
 */
#include "KnownUserBanksFile.h"

#include "DataPaths.h"
#include "MidiDeviceNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace sonvirelle {

namespace {

// { "<output port>": { "User-1": { "fingerprints": ["<16 hex digits>" or null, ... 128 of
// them], "read": [<seconds since 1970> or 0, ... 128] }, ... }, ... }. The port is kept under
// its stable name, so that renumbered ALSA ports and both programs find the same entry. A bank
// that is a plain array of fingerprints comes from before the times were kept.
constexpr auto FingerprintsKey = "fingerprints";
constexpr auto ReadKey = "read";
// Long enough for the other program's read and write of this small file.
constexpr int LockWaitMs = 5000;

QString PortKey(const QString& port) {
    return StableDeviceName(port);
}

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

QJsonObject ToJson(const KnownUserBank& known) {
    QJsonArray fingerprints;
    QJsonArray read;
    for (std::size_t slot = 0; slot < known.Slots.size(); ++slot) {
        const auto& fingerprint = known.Slots[slot];
        // Hex text rather than a JSON number, since a double cannot hold every 64-bit value
        // exactly. There is no padding: 255 becomes "ff".
        fingerprints.append(fingerprint ? QJsonValue(QString::number(*fingerprint, 16))
                                        : QJsonValue());
        read.append(fingerprint ? QJsonValue(static_cast<qint64>(known.ReadAt[slot]))
                                : QJsonValue(0));
    }
    return {{QLatin1String(FingerprintsKey), fingerprints}, {QLatin1String(ReadKey), read}};
}

KnownUserBank FromJson(const QJsonValue& entry) {
    KnownUserBank known;
    const QJsonArray fingerprints =
        entry.isArray() ? entry.toArray() : entry[QLatin1String(FingerprintsKey)].toArray();
    // An old plain array has no such key, so read comes out empty and each time below becomes 0.
    const QJsonArray read = entry[QLatin1String(ReadKey)].toArray();
    // A missing bank or a list of another length counts as nothing known, since a slot is found by
    // its position alone.
    if (fingerprints.size() != BankSize) {
        return known;
    }
    for (int slot = 0; slot < BankSize; ++slot) {
        bool ok = false;
        // A null slot turns into an empty text, which fails to parse and leaves the slot unknown,
        // while "1f" gives 31.
        const auto fingerprint = fingerprints[slot].toString().toULongLong(&ok, 16);
        if (ok) {
            known.Slots[static_cast<std::size_t>(slot)] = fingerprint;
            known.ReadAt[static_cast<std::size_t>(slot)] =
                read.size() == BankSize ? read[slot].toInteger() : 0;
        }
    }
    return known;
}

} // namespace

QString KnownUserBanksFile::DefaultPath() {
    return DataPaths::KnownUserBanksPath();
}

KnownUserBank KnownUserBanksFile::Load(const QString& port, int userBank) const {
    return FromJson(ReadAll(Path)[PortKey(port)].toObject()[BankKey(userBank)]);
}

bool KnownUserBanksFile::Update(const QString& port, int userBank,
                                const std::function<void(KnownUserBank&)>& change) const {
    // The lock file lies in the same folder, so the folder must exist first.
    if (!QDir().mkpath(QFileInfo(Path).absolutePath())) {
        return false;
    }
    QLockFile lock(Path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        return false;
    }
    // Read only once the lock is held, so that what the other program has just stored is carried
    // over. change runs under the lock too: calling Update on the same file from inside it would
    // wait out LockWaitMs and fail.
    QJsonObject all = ReadAll(Path);
    QJsonObject banks = all[PortKey(port)].toObject();
    KnownUserBank known = FromJson(banks[BankKey(userBank)]);
    change(known);
    banks[BankKey(userBank)] = ToJson(known);
    all[PortKey(port)] = banks;
    QSaveFile file(Path);
    // Unless commit is reached and works, the file on disk stays as it was.
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(all).toJson(QJsonDocument::Compact)) >= 0 && file.commit();
}

bool KnownUserBanksFile::ForgetBeforeSending(const QString& port,
                                             const TransferOptions& options) const {
    // Update reads the file again under its lock, so this look without one only decides whether a
    // write is needed.
    return !Load(port, options.UserBank).AnyKnown(options.Slots) ||
           Update(port, options.UserBank,
                  [&](KnownUserBank& known) { known.Forget(options.Slots); });
}

bool KnownUserBanksFile::Learn(const QString& port, const TPerfBank& bank,
                               const TransferOptions& options, const TransferResult& result) const {
    // A send whose backup failed sent nothing.
    if (result.Outcome == TransferOutcome::BackupFailed) {
        return true;
    }
    return Update(port, options.UserBank,
                  [&](KnownUserBank& known) { known.Learn(bank, options, result); });
}

} // namespace sonvirelle
