/*
 * Checks how raw MIDI bytes become TMidiMsg records, which bits a TMidiInFilterTypes set uses, and
 * how a stored device name finds its place in a list of present devices. The decoding cases and
 * the name cases are tables: each row pairs an input with its expected result, and a loop runs
 * them all. No test keeps state for another, so their order does not matter.
 */
#include "TMidiMsg.h"
#include "MidiDeviceNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace sonvirelle {
namespace {

using Bytes = std::vector<std::uint8_t>;

TMidiMsg Record(TMidiInFType kind, std::uint8_t channel) {
    TMidiMsg record;
    record.Kind = static_cast<std::uint8_t>(kind);
    record.Channel = channel;
    return record;
}

TEST(TMidiMsg, DecodesEveryClassIntoItsOwnFields) {
    struct Case {
        Bytes message;
        TMidiMsg expected;
    };
    std::vector<Case> cases;
    const auto add = [&](Bytes message, TMidiInFType kind, std::uint8_t channel, auto&& fill) {
        TMidiMsg expected = Record(kind, channel);
        fill(expected);
        cases.push_back({std::move(message), expected});
    };
    using F = TMidiInFType;
    // The low nibble of the status byte counts channels from 0 and the record from 1, so 0x90
    // gives channel 1 and 0x8F below gives 16.
    add({0x90, 0x3C, 0x64}, F::ftNoteOnOff, 1, [](TMidiMsg& m) { m.Note = 60, m.Velocity = 100; });
    add({0xE1, 0x00, 0x40}, F::ftPitchBend, 2, [](TMidiMsg& m) { m.BendLSB = 0, m.BendMSB = 64; });
    // A note-on with velocity 0 keeps the class ftNoteOnOff; it is not turned into ftNoteOff.
    add({0x90, 0x3C, 0x00}, F::ftNoteOnOff, 1, [](TMidiMsg& m) { m.Note = 60; });
    add({0x8F, 0x40, 0x22}, F::ftNoteOff, 16, [](TMidiMsg& m) { m.Note = 64; });
    add({0xA3, 0x30, 0x11}, F::ftPolyPressure, 4, [](TMidiMsg& m) { m.PolyKey = 48; });
    add({0xB0, 0x07, 0x7F}, F::ftControlChange, 1,
        [](TMidiMsg& m) { m.Controller = 7, m.ControlValue = 127; });
    add({0xC5, 0x0A}, F::ftProgramChange, 6, [](TMidiMsg& m) { m.Program = 10; });
    add({0xD2, 0x55}, F::ftAfterTouch, 3, [](TMidiMsg& m) { m.Pressure = 85; });
    add({0xF8}, F::ftMidiClock, 0, [](TMidiMsg&) {});
    add({0xFE}, F::ftActiveSensing, 0, [](TMidiMsg&) {});
    // 0xBC without its top bit is 0x3C, so note 60, and the absent velocity byte does not make the
    // message invalid.
    add({0x90, 0xBC}, F::ftNoteOnOff, 1, [](TMidiMsg& m) { m.Note = 60; }); // masked, short
    for (const Case& c : cases) {
        // Cast to int because a std::uint8_t would be printed as a character.
        EXPECT_EQ(DecodeShortMessage(c.message), c.expected) << int(c.message[0]);
    }
}

TEST(TMidiMsg, OtherSystemMessagesAndLoneDataBytesAreNotPassedOn) {
    for (const Bytes& message :
         std::vector<Bytes>{{0xFA}, {0xF2, 0x01, 0x02}, {0xF1, 0x10}, {0xFF}, {0x3C, 0x64}, {}}) {
        // The empty message must yield no class too, so the first byte may be read only after a
        // length check.
        EXPECT_FALSE(ShortMessageClass(message).has_value());
    }
}

TEST(TMidiMsg, IsASixteenByteRecordWithTheLengthAtOffset12) {
    const TMidiMsg record = SysExMessage(4096);
    EXPECT_EQ(record.Kind, 9);
    EXPECT_EQ(offsetof(TMidiMsg, SysExLength), 12u);
    EXPECT_EQ(record.SysExLength, 4096u);
}

TEST(TMidiInFilterTypes, KeepsMemberNInBitN) {
    const TMidiInFilterTypes editor = {TMidiInFType::ftAfterTouch, TMidiInFType::ftMidiClock,
                                       TMidiInFType::ftActiveSensing};
    // Members 5, 7 and 8 give 32 + 128 + 256 = 416, a value that needs more than eight bits.
    EXPECT_EQ(editor.ToBits(), (1u << 5) | (1u << 7) | (1u << 8));
    EXPECT_TRUE(editor.Contains(TMidiInFType::ftMidiClock));
    EXPECT_FALSE(editor.Contains(TMidiInFType::ftNoteOnOff));
    EXPECT_EQ(TMidiInFilterTypes{}.ToBits(), 0);
}

TEST(MidiDeviceNames, FindStoredNamesAfterTheSystemRenumbered) {
    const QStringList devices = {"Midi Through:Midi Through Port-0 14:0",
                                 "USB Keys:USB Keys MIDI 1 24:0", "zq4n-test:zq4n-test",
                                 "Zq4n Emulator (built-in)"};
    struct Case {
        const char* stored;
        std::optional<qsizetype> found;
    };
    const Case cases[] = {
        {"usb keys:usb keys midi 1 24:0", 1}, // letter case
        {"USB Keys:USB Keys MIDI 1 20:0", 1}, // ALSA numbers changed after re-plugging
        {"USB Keys:USB Keys  MIDI 1", 1},     // stored without numbers, extra blank
        {"zq4n-test-01:zq4n-test", 2},        // JACK numbered a second client of that name
        {"ZQ4N EMULATOR (BUILT-IN)", 3},
        {"USB Keys:USB Keys MIDI 2 24:1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindMidiDevice(devices, c.stored), c.found) << c.stored;
    }
    EXPECT_EQ(FindMidiDevice({}, "anything"), std::nullopt);
}

TEST(MidiDeviceNames, PreferTheClosestMatch) {
    const QStringList devices = {"Synth-01:out", "Synth:out"};
    // Index 0 would also fit once its -01 is dropped, but the closer name at 1 wins although it
    // comes later.
    EXPECT_EQ(FindMidiDevice(devices, "synth:out"), 1);
    EXPECT_EQ(FindMidiDevice(devices, "Synth-02:out"), 1);
    // A client name that ends in digits of its own keeps them.
    const QStringList numbered = {"take-11:take-11", "take-11-01:take-11"};
    EXPECT_EQ(FindMidiDevice(numbered, "take-11:take-11"), 0);
    // With the exact name gone, dropping -01 from the device leaves take-11, and only that one
    // suffix comes off.
    EXPECT_EQ(FindMidiDevice({numbered[1]}, "take-11:take-11"), 0);
}

} // namespace
} // namespace sonvirelle
