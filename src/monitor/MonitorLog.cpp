#include "MonitorLog.h"

#include <algorithm>

namespace sonvirelle {

namespace {

// An entry's storage up to this size is kept for the next message in its place: the usual
// messages are far shorter.
constexpr std::size_t ReusedStorage = 4096;

} // namespace

MonitorLog::MonitorLog(std::size_t capacity, std::size_t byteCapacity)
    : Ring(std::max<std::size_t>(capacity, 1)), MostBytes(byteCapacity) {}

void MonitorLog::Append(MidiDirection direction, std::span<const std::uint8_t> message,
                        std::int64_t timeUs) {
    while (Size() > 0 && (Size() == Ring.size() || KeptBytes + message.size() > MostBytes)) {
        Forget();
    }
    MonitorEntry& entry = Ring[End % Ring.size()];
    entry.TimeUs = timeUs;
    entry.Direction = direction;
    entry.Kind = ClassifyMessage(message);
    entry.Bytes.assign(message.begin(), message.end());
    KeptBytes += message.size();
    ++End;
}

void MonitorLog::Forget() {
    std::vector<std::uint8_t>& bytes = Ring[First % Ring.size()].Bytes;
    KeptBytes -= bytes.size();
    if (bytes.capacity() > ReusedStorage) {
        std::vector<std::uint8_t>().swap(bytes);
    }
    ++First;
}

void MonitorLog::Clear() {
    while (Size() > 0) {
        Forget();
    }
}

} // namespace sonvirelle
