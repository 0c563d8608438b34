#pragma once

// The resident memory of this process, for the start-up figures and the soak run.

#include <QByteArray>
#include <QFile>

namespace sonvirelle::testing {

// VmRSS in kB; -1 where /proc is missing.
inline long ResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

} // namespace sonvirelle::testing
