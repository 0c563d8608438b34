#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sonvirelle {

// The outcome of a MIDI call: empty Error means success; otherwise the MIDI system's own text.
struct MidiResult {
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

// Which way a message crossed the port: from the instrument, or to it.
enum class MidiDirection { In, Out };

// Called on the backend's own thread with every complete incoming message (a SysEx whole, F0 to
// F7). It must copy what it needs and return at once: what arrives meanwhile waits, on JACK in a
// ring of limited size.
using MidiInputHandler = std::function<void(std::span<const std::uint8_t> message)>;

// An open input. Destroying it closes it; once the destructor returns, the handler is never
// called again.
class MidiInputConnection {
public:
    virtual ~MidiInputConnection() = default;
    // Incoming events dropped because they came faster than the handler took them.
    virtual std::uint64_t LostIncoming() const { return 0; }
};

// An open output. Destroying it closes it.
class MidiOutputConnection {
public:
    virtual ~MidiOutputConnection() = default;
    // Sends one complete message; the bytes may be reused as soon as it returns.
    virtual MidiResult Send(std::span<const std::uint8_t> message) = 0;
};

// An opened connection, or nothing and the reason.
template <typename ConnectionType> struct MidiOpening {
    std::unique_ptr<ConnectionType> Connection;
    MidiResult Result;
};

// One source of MIDI devices: the operating system's MIDI through RtMidi, or the built-in
// emulator. Devices are named as the user sees them and opened by those names.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;

    // The name our own ports carry in this MIDI system (empty where they have none), so that a
    // search for the instrument never asks the editor itself.
    virtual std::string OwnClientName() const { return {}; }
    // The emulation inside the program, which a search for the real instrument leaves alone.
    virtual bool BuiltIn() const { return false; }

    virtual std::vector<std::string> InputNames() = 0;
    virtual std::vector<std::string> OutputNames() = 0;

    // ownPort says what our end is for ("instrument in", "search out"): where the MIDI system
    // shows our ports, that is their name.
    virtual MidiOpening<MidiInputConnection>
    OpenInput(const std::string& name, const std::string& ownPort, MidiInputHandler handler) = 0;
    virtual MidiOpening<MidiOutputConnection> OpenOutput(const std::string& name,
                                                         const std::string& ownPort) = 0;

    // True where opening a device waits on a server (a JACK client waits for its cycles), so
    // that the port opens it on a thread of its own. OpenInput and OpenOutput of such a backend
    // may then run on another thread than the listing of its devices.
    virtual bool OpensSlowly() const { return false; }
};

} // namespace sonvirelle
