// The session file: any body behind a valid signature, version and hash either is refused or
// reads into a session that writes back to the same bytes. The hash is made here, so the fuzzer
// reaches the reader instead of stopping at the check.

#include "SessionFile.h"

#include <QCryptographicHash>

#include <cstdlib>

using namespace sonvirelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes =
        QByteArrayLiteral("SONVSESS") + QByteArray("\0\0\0\1", 4) +
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bytes += QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    QString problem;
    const std::optional<SessionData> session = SessionFile::Decode(bytes, problem);
    if (session ? SessionFile::Encode(*session) != bytes : problem.isEmpty()) {
        std::abort();
    }
    return 0;
}
