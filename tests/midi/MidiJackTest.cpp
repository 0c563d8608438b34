/*
 * Tests the editor's MIDI port end to end over JACK, with an emulated instrument at the other end.
 * Messages go from the emulator through the port's filter and decoding into Received, or from the
 * port and a bank to the emulator, where Heard or the edit buffer shows them. Each test starts the
 * emulator before it connects, and lets Qt process its events before it judges what was received.
 * Attempts are repeatable, so each one clears, counts from or varies its data to stay apart from
 * the one before.
 */
#include "JackTestSupport.h"
#include "TPerfBank.h"

#include <numeric>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::JackFixture;
using testing::WaitFor;

constexpr std::uint8_t SysExKind = static_cast<std::uint8_t>(TMidiInFType::ftSysEx);

Bytes SysExOf(std::size_t length, std::uint8_t fill) {
    // The length must be at least 2, for the start and end bytes to have a place each.
    Bytes message(length, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

using OverJack = JackFixture;
using testing::ExpectExchangeSucceeds;

std::string Arrived(std::size_t count, std::size_t expected) {
    // An empty text is what ExpectExchangeSucceeds takes as success.
    if (count == expected) {
        return {};
    }
    return std::to_string(count) + " of " + std::to_string(expected) + " messages arrived";
}

TEST_F(OverJack, ChannelMessagesArriveDecodedAndTheEditorsFilterDropsItsClasses) {
    StartEmulator();
    Connect(EmulatorDevice());
    MidiPort->MidiInFilter = {TMidiInFType::ftAfterTouch, TMidiInFType::ftMidiClock,
                              TMidiInFType::ftActiveSensing};
    ExpectExchangeSucceeds([&](int) -> std::string {
        // The count below is absolute, so whatever a failed attempt left behind has to go first.
        Received = {};
        Received.Attach(*MidiPort);
        // Of these six, the clock 0xF8, the active sensing 0xFE and the aftertouch 0xD0 are
        // filtered out, which leaves the note, the bend and the SysEx.
        for (const Bytes& message : std::vector<Bytes>{{0xF8},
                                                       {0x90, 0x3C, 0x64},
                                                       {0xFE},
                                                       {0xD0, 0x40},
                                                       {0xE1, 0x00, 0x40},
                                                       SysExOf(16, 0x01)}) {
            Emulator->Instrument().Send(message);
        }
        WaitFor([&] { return Received.Records.size() >= 3; }, std::chrono::seconds(3));
        // Delivers what is still queued, so that a message too many is counted as well.
        QCoreApplication::processEvents();
        return Arrived(Received.Records.size(), 3);
    });
    ASSERT_EQ(Received.Records.size(), 3u);
    const TMidiMsg& note = Received.Records[0];
    EXPECT_EQ(note.Kind, 1);
    EXPECT_EQ(note.Channel, 1);
    EXPECT_EQ(note.Note, 60);
    EXPECT_EQ(note.Velocity, 100);
    // Status 0xE1 gives kind 6 from its upper half and channel 2 from its lower half, as channels
    // count from 1; 0x40 is 64.
    const TMidiMsg& bend = Received.Records[1];
    EXPECT_EQ(bend.Kind, 6);
    EXPECT_EQ(bend.Channel, 2);
    EXPECT_EQ(bend.BendLSB, 0);
    EXPECT_EQ(bend.BendMSB, 64);
    EXPECT_EQ(Received.Records[2].Kind, SysExKind);
    EXPECT_EQ(Received.SysEx[0], SysExOf(16, 0x01));
}

TEST_F(OverJack, StoredNamesInAnotherCaseStillOpenTheDevices) {
    StartEmulator();
    Connect(EmulatorDevice().toUpper());
    ExpectExchangeSucceeds([&](int) -> std::string {
        const std::size_t before = Heard.Count();
        // Kind 9 and channel 1 make up the status byte 0x90, and 60 and 100 are 0x3C and 0x64.
        MidiPort->SendShortMsg(9, 1, 60, 100);
        WaitFor([&] { return Heard.Count() > before; }, std::chrono::seconds(3));
        return Arrived(Heard.Count() - before, 1);
    });
    EXPECT_EQ(Heard.Copy().back(), (Bytes{0x90, 0x3C, 0x64}));
}

TEST_F(OverJack, AParameterChangeFromABankChangesTheEditBuffer) {
    StartEmulator();
    Connect(EmulatorDevice());
    BankWorkspace workspace;
    TPerfBank bank(MidiPort.get(), workspace);
    ExpectExchangeSucceeds([&](int attempt) -> std::string {
        // Other values in each attempt, 101 and 71 in the first, so that an edit from an earlier
        // one cannot pass for this one.
        const int volume = 100 + attempt;
        bank.SetMasterVolume(0, volume);
        bank.SetFilterCutoff(0, 3, false, 70 + attempt);
        const auto edited = [&] {
            bool done = false;
            // The result is returned right after this call, so the check relies on Inspect having
            // run the function by then.
            Emulator->Instrument().Inspect([&](Zq4nEmulator& emulator) {
                done = emulator.EditBuffer()[9] == volume &&
                       emulator.EditBuffer()[LayerOffset(3) + 17] == 70 + attempt;
            });
            return done;
        };
        return WaitFor(edited, std::chrono::seconds(3)) ? "" : "the edit buffer did not follow";
    });
}

TEST_F(OverJack, EachDumpRequestOfAUserBankPerformanceIsAnsweredWithOneFrame) {
    StartEmulator();
    Connect(EmulatorDevice());
    BankWorkspace workspace;
    TPerfBank bank(MidiPort.get(), workspace);
    for (int block = 0; block < BlockCount; ++block) {
        ExpectExchangeSucceeds([&](int) -> std::string {
            // Frames of earlier blocks stay in the list, so only the growth counts, and the newest
            // frame is the last one.
            const std::size_t before = Received.SysEx.size();
            bank.RequestBlock(true, block, 9, 2);
            WaitFor([&] { return Received.SysEx.size() > before; }, std::chrono::seconds(3));
            QCoreApplication::processEvents();
            return Arrived(Received.SysEx.size() - before, 1);
        });
        const Bytes& frame = Received.SysEx.back();
        EXPECT_EQ(frame.size(), Blocks[block].userBankReceiveSize + BulkDumpOverhead) << block;
        // The address in bytes 6 to 8 shows that the answer belongs to this request and not to
        // another block or performance.
        const auto address = BlockAddress(1, block, 9, 2);
        EXPECT_EQ((SysExAddress{frame[6], frame[7], frame[8]}), *address);
    }
}

// Must stay within 128 * 128 = 16384, so that each index has its own pair of data bytes; the last,
// 9999, is 78 and 15.
constexpr int FloodCount = 10000;

// The value a flood message carries in its two data bytes.
int FloodIndex(std::uint8_t data1, std::uint8_t data2) {
    return data1 * 128 + data2;
}

// Sends a flood on a channel of its own per attempt until one arrives intact.
void ExpectFloodArrivesIntact(const std::function<void(int channel)>& send,
                              const std::function<std::vector<int>(int channel)>& arrived) {
    ExpectExchangeSucceeds([&](int channel) -> std::string {
        send(channel);
        // Until all are in, or nothing more has come for two seconds.
        std::size_t seen = 0;
        // Goes on as long as each two seconds bring something new. With 4000 in after the first
        // wait and still 4000 after the second it gives up; with none after the first it stops at
        // once.
        while (!WaitFor([&] { return arrived(channel).size() >= FloodCount; },
                        std::chrono::seconds(2)) &&
               arrived(channel).size() > seen) {
            seen = arrived(channel).size();
        }
        QCoreApplication::processEvents();
        // Compared as a whole with 0 to 9999, so a gap, a double and a swap each show.
        std::vector<int> expected(FloodCount);
        std::iota(expected.begin(), expected.end(), 0);
        if (arrived(channel) == expected) {
            return {};
        }
        return "messages lost, doubled or reordered: " + std::to_string(arrived(channel).size()) +
               " arrived";
    });
}

TEST_F(OverJack, TenThousandShortMessagesArriveCompleteAndInOrder) {
    StartEmulator();
    Connect(EmulatorDevice());
    ExpectFloodArrivesIntact(
        [&](int channel) {
            for (int i = 0; i < FloodCount; ++i) {
                Emulator->Instrument().Send({static_cast<std::uint8_t>(0x90 + channel - 1),
                                             static_cast<std::uint8_t>(i / 128),
                                             static_cast<std::uint8_t>(i % 128)});
            }
        },
        [&](int channel) {
            std::vector<int> indexes;
            // Only this attempt's channel counts, so late messages of an earlier flood do no harm.
            for (const TMidiMsg& record : Received.Records) {
                if (record.Channel == channel) {
                    indexes.push_back(FloodIndex(record.Note, record.Velocity));
                }
            }
            return indexes;
        });
}

TEST_F(OverJack, TenThousandShortMessagesLeaveCompleteAndInOrder) {
    StartEmulator();
    Connect(EmulatorDevice());
    ExpectFloodArrivesIntact(
        [&](int channel) {
            for (int i = 0; i < FloodCount; ++i) {
                // Kind 11 makes these control changes, found again below by their status byte 0xB0
                // plus channel - 1.
                MidiPort->SendShortMsg(11, channel, i / 128, i % 128);
            }
        },
        [&](int channel) {
            std::vector<int> indexes;
            // Works on a copy, as the emulator's thread may still be adding messages.
            for (const Bytes& message : Heard.Copy()) {
                if (message[0] == 0xB0 + channel - 1) {
                    indexes.push_back(FloodIndex(message[1], message[2]));
                }
            }
            return indexes;
        });
}

TEST_F(OverJack, AnOverlongSysExIsCutToTheBufferAndInputKeepsWorking) {
    StartEmulator();
    Connect(EmulatorDevice());
    const Bytes huge = SysExOf(5000, 0x15);
    ExpectExchangeSucceeds([&](int) -> std::string {
        Received = {};
        Received.Attach(*MidiPort);
        Emulator->Instrument().Send(huge);
        // A note and a short SysEx follow to show that the 904 bytes cut off neither appear as a
        // message of their own nor spoil the next ones.
        Emulator->Instrument().Send({0x90, 0x3C, 0x64});
        Emulator->Instrument().Send(SysExOf(20, 0x16));
        WaitFor([&] { return Received.Records.size() >= 3; }, std::chrono::seconds(3));
        QCoreApplication::processEvents();
        return Arrived(Received.Records.size(), 3);
    });
    ASSERT_EQ(Received.Records.size(), 3u);
    EXPECT_EQ(Received.Records[0].SysExLength, 4096u);
    // The cut message keeps its start but has no closing 0xF7, since only the first 4096 bytes are
    // handed on.
    EXPECT_EQ(Received.SysEx[0], Bytes(huge.begin(), huge.begin() + 4096));
    EXPECT_EQ(Received.Records[1].Note, 60);
    EXPECT_EQ(Received.SysEx[1], SysExOf(20, 0x16));
}

} // namespace
} // namespace sonvirelle
