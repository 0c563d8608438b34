// Raw incoming MIDI through the port: whatever byte chunks a MIDI system hands over, in whatever
// batches, the window's side sees only well-formed short messages of classes the filter lets
// through, and every SysEx exactly once, in order, cut to the port's buffer, while the receiver
// holds, releases late, or passes it to a bank receive or the system settings' request. Messages
// still under way when the input is opened again never arrive.
//
// Input: two bytes of filter bits, then records of one control byte, a two-byte little-endian
// length and that many bytes. Control bits 0-1: what the receiver does with a SysEx delivered
// while this record is the last one sent (release at once, hold, bank, system settings);
// bit 2: run the event loop after this record; bit 3: open the input again first.

#include "FakeMidiBackend.h"
#include "TPerfBank.h"
#include "TSystemSetup.h"
#include "TVurxMidiPort.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <type_traits>

using namespace sonvirelle;
using sonvirelle::testing::Bytes;
using sonvirelle::testing::FakeMidiBackend;

namespace {

constexpr std::uint8_t SysExStart = 0xF0;
constexpr int ChannelClasses = 7;

enum class SysExHandling { ReleaseAtOnce, Hold, Bank, SystemSettings };

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class PortUnderFuzz {
public:
    explicit PortUnderFuzz(TMidiInFilterTypes filter) : Filter(filter) {
        Port->MidiInFilter = filter;
        Port->SetMidiOutDevice("Fuzz Out");
        Port->SetMidiInDevice("Fuzz In");
        Port->OnMidiReceive = [this](TVurxMidiPort&, const TMidiMsg& message) { Receive(message); };
        Bank.StartReceive(3, 1, true, 3);
        Setup.RequestSettings();
    }

    void Arrive(std::span<const std::uint8_t> chunk) {
        if (!chunk.empty() && chunk.front() == SysExStart) {
            ExpectedSysEx.emplace_back(chunk.begin(), chunk.end());
        }
        Shared->Handler(chunk);
    }

    // Whatever was held or under way belongs to the closed input and is dropped with it.
    void ReopenInput() {
        Port->SetMidiInDevice("Fuzz In");
        Held.reset();
        ExpectedSysEx.clear();
    }

    void RunEventLoop() { QCoreApplication::processEvents(); }

    void ReleaseHeld() {
        if (!Held) {
            return;
        }
        Bytes released(TVurxMidiPort::BufferSize + 16, 0);
        Port->ReleaseSysEx(released);
        released.resize(*Held);
        Require(std::equal(released.begin(), released.end(), HeldBytes.begin()));
        Held.reset();
    }

    // Everything sent has arrived once the last SysEx is released and the loop has run dry.
    void Finish() {
        Handling = SysExHandling::ReleaseAtOnce;
        for (int round = 0; round < 4; ++round) {
            ReleaseHeld();
            RunEventLoop();
        }
        Require(!Held && ExpectedSysEx.empty());
    }

    SysExHandling Handling = SysExHandling::ReleaseAtOnce;

private:
    void Receive(const TMidiMsg& message) {
        Require(message.Kind <= static_cast<std::uint8_t>(TMidiInFType::ftSysEx));
        const auto kind = static_cast<TMidiInFType>(message.Kind);
        if (kind == TMidiInFType::ftSysEx) {
            TakeSysEx(message.SysExLength);
            return;
        }
        Require(!Filter.Contains(kind));
        Require(message.SysExLength == 0);
        const bool channelMessage = message.Kind < ChannelClasses;
        Require(channelMessage ? message.Channel >= 1 && message.Channel <= 16
                               : message.Channel == 0);
        for (std::uint8_t data : {message.Note, message.Velocity, message.PolyKey,
                                  message.Controller, message.ControlValue, message.Program,
                                  message.Pressure, message.BendMSB, message.BendLSB}) {
            Require(data < 0x80);
        }
    }

    void TakeSysEx(std::uint32_t length) {
        Require(!Held && !ExpectedSysEx.empty());
        Bytes expected = std::move(ExpectedSysEx.front());
        ExpectedSysEx.pop_front();
        Require(length == std::min(expected.size(), TVurxMidiPort::BufferSize));
        expected.resize(length);
        switch (Handling) {
        case SysExHandling::ReleaseAtOnce: {
            Bytes released(length, 0);
            Port->ReleaseSysEx(released);
            Require(released == expected);
            break;
        }
        case SysExHandling::Hold:
            Held = length;
            HeldBytes = std::move(expected);
            break;
        case SysExHandling::Bank:
            Bank.HandleSysEx(static_cast<int>(length));
            break;
        case SysExHandling::SystemSettings:
            Setup.HandleSysEx(static_cast<int>(length));
            break;
        }
    }

    static std::unique_ptr<TVurxMidiPort>
    MakePort(const std::shared_ptr<FakeMidiBackend::Shared>& shared) {
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::make_unique<FakeMidiBackend>(
            std::vector<std::string>{"Fuzz In"}, std::vector<std::string>{"Fuzz Out"}, shared));
        return std::make_unique<TVurxMidiPort>(std::move(backends));
    }

    TMidiInFilterTypes Filter;
    std::shared_ptr<FakeMidiBackend::Shared> Shared = std::make_shared<FakeMidiBackend::Shared>();
    std::unique_ptr<TVurxMidiPort> Port = MakePort(Shared);
    // The bank and the settings answer through the port, as in the window.
    BankWorkspace Workspace;
    TPerfBank Bank{Port.get(), Workspace};
    TSystemSetup Setup{Port.get()};
    std::deque<Bytes> ExpectedSysEx;
    std::optional<std::size_t> Held;
    Bytes HeldBytes;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    static_assert(std::is_trivially_copyable_v<TMidiInFilterTypes> &&
                  sizeof(TMidiInFilterTypes) == 2);
    TMidiInFilterTypes filter;
    std::memcpy(&filter, data, sizeof(filter));
    PortUnderFuzz port(filter);
    for (std::size_t at = 2; at + 3 <= size;) {
        const std::uint8_t control = data[at];
        const std::size_t length =
            std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        if (control & 0x08) {
            port.ReopenInput();
        }
        port.Handling = static_cast<SysExHandling>(control & 0x03);
        if (port.Handling != SysExHandling::Hold) {
            port.ReleaseHeld();
        }
        port.Arrive(std::span(data + at + 3, length));
        if (control & 0x04) {
            port.RunEventLoop();
        }
        at += 3 + length;
    }
    port.Finish();
    return 0;
}
