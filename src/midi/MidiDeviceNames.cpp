#include "MidiDeviceNames.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>

namespace sonvirelle {

namespace {

// JACK appends "-01", "-02" ... to a client name already in use.
QString WithoutJackClientNumber(const QString& name) {
    static const QRegularExpression jackClientNumber(QStringLiteral("^([^:]*)-\\d\\d:"));
    QString plain = name;
    plain.replace(jackClientNumber, QStringLiteral("\\1:"));
    return plain;
}

} // namespace

QString StableDeviceName(const QString& name) {
    static const QRegularExpression alsaNumbers(QStringLiteral("\\s+\\d+:\\d+$"));
    QString stable = name.simplified();
    stable.remove(alsaNumbers);
    return stable.toCaseFolded();
}

std::optional<qsizetype> FindMidiDevice(const QStringList& devices, const QString& name) {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const QString wanted = StableDeviceName(name);
    // From the strictest comparison to the loosest; the first that finds a device decides. The
    // JACK number is taken off one side only, since a client name may end in digits itself.
    const std::array<std::function<bool(const QString&)>, 3> matches = {
        [&](const QString& device) { return device.compare(name, Qt::CaseInsensitive) == 0; },
        [&](const QString& device) { return StableDeviceName(device) == wanted; },
        [&](const QString& device) {
            const QString stable = StableDeviceName(device);
            return WithoutJackClientNumber(stable) == wanted ||
                   stable == WithoutJackClientNumber(wanted);
        },
    };
    for (const auto& match : matches) {
        const auto found = std::find_if(devices.begin(), devices.end(), match);
        if (found != devices.end()) {
            return found - devices.begin();
        }
    }
    return std::nullopt;
}

} // namespace sonvirelle
