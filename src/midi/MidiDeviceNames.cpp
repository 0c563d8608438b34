#include "MidiDeviceNames.h"

#include <QRegularExpression>

namespace sonvirelle {

QString StableDeviceName(const QString& name) {
    static const QRegularExpression alsaNumbers(QStringLiteral("\\s+\\d+:\\d+$"));
    static const QRegularExpression jackClientSuffix(QStringLiteral("^([^:]*)-\\d\\d:"));
    QString stable = name.simplified();
    stable.remove(alsaNumbers);
    stable.replace(jackClientSuffix, QStringLiteral("\\1:"));
    return stable.toCaseFolded();
}

std::optional<qsizetype> FindMidiDevice(const QStringList& devices, const QString& name) {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (devices[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    const QString wanted = StableDeviceName(name);
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (StableDeviceName(devices[i]) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace sonvirelle
