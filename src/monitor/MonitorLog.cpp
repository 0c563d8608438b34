#include "MonitorLog.h"

#include <algorithm>

namespace sonvirelle {

MonitorLog::MonitorLog(std::size_t capacity) : Ring(std::max<std::size_t>(capacity, 1)) {}

void MonitorLog::Append(MidiDirection direction, std::span<const std::uint8_t> message,
                        std::int64_t timeUs) {
    MonitorEntry& entry = Ring[End % Ring.size()];
    entry.TimeUs = timeUs;
    entry.Direction = direction;
    entry.Kind = ClassifyMessage(message);
    entry.Bytes.assign(message.begin(), message.end());
    ++End;
    if (End - First > Ring.size()) {
        First = End - Ring.size();
    }
}

void MonitorLog::Clear() {
    First = End;
}

} // namespace sonvirelle
