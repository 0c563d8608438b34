/*
 * Turns a session into one block of bytes and back. Encode writes signature, version and session
 * through a QDataStream and appends the SHA-256 of all of it; Decode checks these before
 * ReadSession takes the contents apart. Writing and reading must handle the same fields in the
 * same order and widths, so a change on one side needs its match on the other and a new Version. A
 * failure at any point of the reading drops the whole session.
 */
#include "SessionFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

namespace sonvirelle::SessionFile {

namespace {

const QByteArray Signature = QByteArrayLiteral("SONVSESS");
constexpr quint32 Version = 1;
constexpr int HashSize = 32;
constexpr quint32 LongestName = 200;

QByteArray Hash(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

void WriteBytes(QDataStream& out, const std::uint8_t* bytes, std::size_t count) {
    out.writeRawData(reinterpret_cast<const char*>(bytes), static_cast<int>(count));
}

bool ReadBytes(QDataStream& in, std::uint8_t* bytes, std::size_t count) {
    return in.readRawData(reinterpret_cast<char*>(bytes), static_cast<int>(count)) ==
           static_cast<int>(count);
}

void WriteContents(QDataStream& out, const BankContents& contents) {
    // No count is stored, so ReadContents relies on a fresh BankContents already having its full
    // number and length of records.
    for (const PerformanceRecord& record : contents) {
        WriteBytes(out, record.data(), record.size());
    }
}

bool ReadContents(QDataStream& in, BankContents& contents) {
    for (PerformanceRecord& record : contents) {
        if (!ReadBytes(in, record.data(), record.size())) {
            return false;
        }
    }
    return true;
}

void WriteText(QDataStream& out, const std::string& text) {
    // The length comes first, then the bytes without a terminator: "abc" takes 4 + 3 = 7 bytes.
    out << static_cast<quint32>(text.size());
    out.writeRawData(text.data(), static_cast<int>(text.size()));
}

bool ReadText(QDataStream& in, std::string& text, quint32 longest) {
    quint32 size = 0;
    in >> size;
    // Checked before the resize, so a wrong size cannot ask for gigabytes of memory.
    if (in.status() != QDataStream::Ok || size > longest) {
        return false;
    }
    text.resize(size);
    return in.readRawData(text.data(), static_cast<int>(size)) == static_cast<int>(size);
}

void WriteStep(QDataStream& out, const HistoryStep& step) {
    WriteText(out, step.Name);
    out << static_cast<quint32>(step.Changes.size());
    for (const SlotChange& change : step.Changes) {
        // Only the size of Before is stored and ReadStep uses it for After too, so both must be
        // equally long; otherwise whatever follows would be read from the wrong place.
        out << static_cast<qint32>(change.Bank) << static_cast<qint32>(change.Slot)
            << static_cast<qint32>(change.First) << static_cast<quint32>(change.Before.size());
        WriteBytes(out, change.Before.data(), change.Before.size());
        WriteBytes(out, change.After.data(), change.After.size());
    }
}

bool ReadStep(QDataStream& in, HistoryStep& step) {
    quint32 changes = 0;
    if (!ReadText(in, step.Name, LongestName)) {
        return false;
    }
    in >> changes;
    // The limit is one change for each slot of both banks.
    if (in.status() != QDataStream::Ok || changes > 2 * BankSize) {
        return false;
    }
    step.Changes.resize(changes);
    for (SlotChange& change : step.Changes) {
        qint32 bank = 0;
        qint32 slot = 0;
        qint32 first = 0;
        quint32 size = 0;
        in >> bank >> slot >> first >> size;
        if (in.status() != QDataStream::Ok || (bank != 1 && bank != 2) || !IsValidSlot(slot) ||
            !ChangeFitsRecord(first, size)) {
            return false;
        }
        change = {bank, slot, first, std::vector<std::uint8_t>(size),
                  std::vector<std::uint8_t>(size)};
        if (!ReadBytes(in, change.Before.data(), size) ||
            !ReadBytes(in, change.After.data(), size)) {
            return false;
        }
    }
    return true;
}

std::optional<SessionData> ReadSession(QDataStream& in) {
    SessionData session;
    for (SessionBank& bank : session.Banks) {
        bool saved = false;
        if (!ReadContents(in, bank.Contents) || !ReadText(in, bank.FileName, 4096)) {
            return std::nullopt;
        }
        in >> saved;
        // A failed read of the flag leaves it false and is caught by the status check further
        // down, since a QDataStream keeps its first error.
        if (saved) {
            bank.Saved.emplace();
            if (!ReadContents(in, *bank.Saved)) {
                return std::nullopt;
            }
        }
    }
    qint32 actBank = 0;
    qint32 actPerf = 0;
    qint32 actLayer = 0;
    quint32 steps = 0;
    quint32 done = 0;
    in >> actBank >> actPerf >> actLayer >> steps >> done;
    // DoneSteps may equal the number of steps but not pass it: with 5 steps stored, 5 is accepted
    // and 6 refuses the session. More than KeptSteps steps are refused as well, so a caller of
    // Encode must not hand over more.
    if (in.status() != QDataStream::Ok || (actBank != 1 && actBank != 2) || !IsValidSlot(actPerf) ||
        !IsValidLayer(actLayer) || steps > SessionData::KeptSteps || done > steps) {
        return std::nullopt;
    }
    session.ActBank = actBank;
    session.ActPerf = actPerf;
    session.ActLayer = actLayer;
    session.DoneSteps = done;
    session.Steps.resize(steps);
    for (HistoryStep& step : session.Steps) {
        if (!ReadStep(in, step)) {
            return std::nullopt;
        }
    }
    // Bytes left over mean that the layout was misread, so they refuse the session just as missing
    // ones do.
    return in.status() == QDataStream::Ok && in.atEnd() ? std::optional(std::move(session))
                                                        : std::nullopt;
}

} // namespace

QByteArray Encode(const SessionData& session) {
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Fixes how Qt encodes its values, whichever Qt 6 the program runs with; Decode must set
        // the same.
        out.setVersion(QDataStream::Qt_6_0);
        out.writeRawData(Signature.constData(), static_cast<int>(Signature.size()));
        out << Version;
        for (const SessionBank& bank : session.Banks) {
            WriteContents(out, bank.Contents);
            WriteText(out, bank.FileName);
            out << bank.Saved.has_value();
            if (bank.Saved) {
                WriteContents(out, *bank.Saved);
            }
        }
        out << static_cast<qint32>(session.ActBank) << static_cast<qint32>(session.ActPerf)
            << static_cast<qint32>(session.ActLayer) << static_cast<quint32>(session.Steps.size())
            << static_cast<quint32>(session.DoneSteps);
        for (const HistoryStep& step : session.Steps) {
            WriteStep(out, step);
        }
    }
    return bytes + Hash(bytes);
}

// Each term alone, so that a huge size cannot wrap the sum round into the record.
bool ChangeFitsRecord(qint32 first, quint32 size) {
    // The size is checked before PerfSize - size, which would wrap for a larger one, and first is
    // checked before its cast to unsigned. A change of 4 bytes can start at PerfSize - 4 at the
    // latest.
    return first >= 0 && size > 0 && size <= PerfSize &&
           static_cast<quint32>(first) <= PerfSize - size;
}

std::optional<SessionData> Decode(const QByteArray& bytes, QString& problem) {
    // 8 bytes of signature and 4 of version make 12, so with the hash a file needs at least 44
    // bytes.
    const qsizetype header = Signature.size() + static_cast<qsizetype>(sizeof(quint32));
    if (bytes.size() < header + HashSize || !bytes.startsWith(Signature)) {
        problem = QStringLiteral("it is not a session file of this program");
        return std::nullopt;
    }
    const QByteArray body = bytes.left(bytes.size() - HashSize);
    // Comes before the version check, so a flipped bit in the version is reported as damage. A
    // later format must keep the signature in front and this hash at the end for its version to be
    // reached at all.
    if (Hash(body) != bytes.right(HashSize)) {
        problem = QStringLiteral("it is damaged");
        return std::nullopt;
    }
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    in.skipRawData(static_cast<int>(Signature.size()));
    quint32 version = 0;
    in >> version;
    if (version != Version) {
        problem = QStringLiteral("it was written by another version of the program");
        return std::nullopt;
    }
    std::optional<SessionData> session = ReadSession(in);
    if (!session) {
        problem = QStringLiteral("its contents do not fit together");
    }
    return session;
}

} // namespace sonvirelle::SessionFile
