#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sonvirelle {

// A device name without ALSA's trailing "client:port" numbers, which change when a device is
// plugged in again, with letter case and runs of blanks folded. Only for comparing; users see
// the full names.
QString StableDeviceName(const QString& name);

// Where a stored name is in a device list: the first entry equal to it ignoring case, else the
// first whose stable name equals its stable name, else the first that differs from it only by
// the "-01" JACK appends to a client name already in use. Nothing for an empty name or no match.
std::optional<qsizetype> FindMidiDevice(const QStringList& devices, const QString& name);

} // namespace sonvirelle
