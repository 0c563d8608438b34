#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sonvirelle {

// A device name without what the MIDI system changes between runs: ALSA's trailing
// "client:port" numbers and the "-01" JACK appends to a client name already in use. Letter case
// and runs of blanks are folded too. Only for comparing; users see the full names.
QString StableDeviceName(const QString& name);

// Where a stored name is in a device list: the first entry equal to it ignoring case, else the
// first whose stable name equals its stable name. Nothing for an empty name or no match.
std::optional<qsizetype> FindMidiDevice(const QStringList& devices, const QString& name);

} // namespace sonvirelle
