#pragma once

#include <cstdint>
#include <span>

namespace sonvirelle {

// The two things the core needs from a MIDI port: send one complete SysEx message, and hand the
// port's single input buffer back once an incoming SysEx has been dealt with. The Qt port
// implements it for real devices; tests use a capturing fake.
class MidiLink {
public:
    virtual ~MidiLink() = default;

    // Sends one complete message (F0 ... F7) as it stands.
    virtual void SendLongMsg(std::span<const std::uint8_t> message) = 0;

    // Copies the first dest.size() bytes of the pending incoming SysEx into dest (nothing when
    // dest is empty) and makes the input buffer available again. Called exactly once per SysEx.
    virtual void ReleaseSysEx(std::span<std::uint8_t> dest) = 0;
};

} // namespace sonvirelle
