/*
 * Checks how raw MIDI bytes become a line of text, a message kind and a malformed flag. The first
 * two tests run tables of messages, typed as hex or built by Dump, through one shared check, the
 * first table well formed and the second broken. Another test takes its input from the bank and
 * the system setup, recorded by the fake link, so sender and decoder are held to the same format.
 * The rest cover very long messages and the conversion between bytes and hex text. Expected lines
 * are compared in full, so a change in spacing or wording fails too.
 */
#include "MessageDecoder.h"
#include "FakeMidiLink.h"
#include "ParameterCatalogue.h"
#include "PerformanceRecord.h"
#include "SysExFrames.h"
#include "TPerfBank.h"
#include "TSystemSetup.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::FakeMidiLink;
using testing::Hex;

// Builds a complete bulk dump with the same writer the program has. The buffer has a fixed size,
// so only the first length bytes are returned; the unused tail would otherwise count as part of
// the message.
Bytes Dump(SysExAddress address, std::span<const std::uint8_t> data) {
    SysExBufferArray buffer{};
    const std::size_t length = WriteBulkDump(buffer, address, data);
    return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

// Lives at namespace scope because RecordPart hands out spans into it, which would dangle if the
// record were local to that function.
const PerformanceRecord InitPerf = MakeInitPerf();

// A block's bytes are found by their place in the record: common starts at 0 with 52 bytes,
// effects at 52, and each layer at its LayerOffset with 45 bytes. The offset and size must stay
// within the record, since subspan does not check them.
std::span<const std::uint8_t> RecordPart(int offset, int size) {
    return std::span(InitPerf).subspan(static_cast<std::size_t>(offset),
                                       static_cast<std::size_t>(size));
}

struct Case {
    Bytes message;
    MessageKind kind;
    const char* line;
};

void ExpectDecodes(const Case& c, bool malformed) {
    const DecodedMessage decoded = DecodeMessage(c.message);
    EXPECT_EQ(decoded.Line, c.line) << testing::ToHex(c.message);
    EXPECT_EQ(decoded.Kind, c.kind) << c.line;
    // Classifying without decoding must give the same kind as the full decode, for broken messages
    // too.
    EXPECT_EQ(ClassifyMessage(c.message), c.kind) << c.line;
    EXPECT_EQ(decoded.Malformed, malformed) << c.line;
}

TEST(MessageDecoder, NamesEveryKindOfMessage) {
    // 26 is 0x1A, so the block fills addresses 00 to 19; the malformed table uses 50 00 1A as an
    // address just past it.
    const std::array<std::uint8_t, 26> systemBlock{};
    // Two-byte values come in different forms. Arp Tempo 01 48 is 1 x 128 + 72 = 200, while Detune
    // 0C 08 is 12 x 16 + 8 = 200. Pitch bend sends its low seven bits first and is centred on
    // 8192, so 00 40 shows 0 and 7F 7F shows +8191; song position 01 02 is 1 + 2 x 128 = 257.
    // Slots and channels count from 0 in the bytes and from 1 in the text: slot byte 09 is slot 10
    // and status 9F is channel 16.
    const Case cases[] = {
        // performance parameters, common and layer, with the editor's display values
        {Hex("F0 43 10 63 60 00 09 64 F7"), MessageKind::ParameterChange,
         "param  common  Master Volume = 100"},
        {Hex("F0 43 10 63 60 00 08 01 F7"), MessageKind::ParameterChange,
         "param  common  Category = Pf Piano"},
        {Hex("F0 43 10 63 60 00 2F 01 48 F7"), MessageKind::ParameterChange,
         "param  common  Arp Tempo = 200"},
        {Hex("F0 43 10 63 60 00 2F 00 00 F7"), MessageKind::ParameterChange,
         "param  common  Arp Tempo = MIDI clock"},
        {Hex("F0 43 10 63 60 00 40 01 00 F7"), MessageKind::ParameterChange,
         "param  common  Reverb Type = Hall 1"},
        {Hex("F0 43 10 63 60 00 40 01 05 F7"), MessageKind::ParameterChange,
         "param  common  Reverb Type = 133"},
        {Hex("F0 43 10 63 60 00 44 40 00 F7"), MessageKind::ParameterChange,
         "param  common  Variation Type = Thru"},
        {Hex("F0 43 10 63 60 00 14 40 F7"), MessageKind::ParameterChange,
         "param  common  Scene 2 Knob 3 = 64"},
        {Hex("F0 43 10 63 60 00 26 03 05 F7"), MessageKind::ParameterChange,
         "param  common  Assign 2 slot 3 = layer 4, Chorus Send"},
        {Hex("F0 43 10 63 60 00 66 12 F7"), MessageKind::ParameterChange,
         "param  common  FC Filter Mod = 18"},
        {Hex("F0 43 10 63 60 01 1E 6A F7"), MessageKind::ParameterChange,
         "param  layer 1  LFO Speed = 106"},
        {Hex("F0 43 10 63 60 02 05 0C 08 F7"), MessageKind::ParameterChange,
         "param  layer 2  Detune = 200"},
        {Hex("F0 43 10 63 60 02 00 08 F7"), MessageKind::ParameterChange,
         "param  layer 2  Voice Bank MSB = 8"},
        {Hex("F0 43 10 63 60 02 01 03 F7"), MessageKind::ParameterChange,
         "param  layer 2  Voice Bank LSB = 3"},
        {Hex("F0 43 10 63 60 03 0B 3C F7"), MessageKind::ParameterChange,
         "param  layer 3  Note Limit Low = C3"},
        {Hex("F0 43 10 63 60 04 0A 40 F7"), MessageKind::ParameterChange,
         "param  layer 4  Pan = CTR"},
        {Hex("F0 43 10 63 60 04 0A 00 F7"), MessageKind::ParameterChange,
         "param  layer 4  Pan = random"},
        {Hex("F0 43 10 63 60 01 2C 1C F7"), MessageKind::ParameterChange,
         "param  layer 1  EQ Treble Freq = 500"},
        // system parameters
        {Hex("F0 43 10 63 50 00 13 51 F7"), MessageKind::ParameterChange,
         "param  system  Knob 5 Ctrl No = 81"},
        {Hex("F0 43 10 63 50 00 18 01 F7"), MessageKind::ParameterChange,
         "param  system  Scene Morph Source = foot controller"},
        {Hex("F0 43 10 63 50 00 06 03 F7"), MessageKind::ParameterChange,
         "param  system  address 06 = 3"},
        // dumps
        {Hex("F0 43 00 63 00 08 60 00 00 49 6E 69 74 50 65 72 66 77 F7"), MessageKind::Dump,
         "dump   performance name -> edit buffer  \"InitPerf\""},
        {Dump({0x60, 0, 0}, RecordPart(0, 52)), MessageKind::Dump,
         "dump   performance common -> edit buffer  \"InitPerf\""},
        {Dump({0x78, 9, 0x40}, RecordPart(52, 21)), MessageKind::Dump,
         "dump   performance effects -> user bank 2 slot 10"},
        {Dump({0x70, 0, 0x40}, RecordPart(52, 23)), MessageKind::Dump,
         "dump   performance effects -> user bank 1 slot 1"},
        {Dump({0x7C, 5, 0}, RecordPart(LayerOffset(4), 45)), MessageKind::Dump,
         "dump   performance layer 4 -> user bank 2 slot 6"},
        {Dump({0x50, 0, 0}, systemBlock), MessageKind::Dump, "dump   system settings"},
        // requests
        {Hex("F0 43 20 63 60 00 40 F7"), MessageKind::Request, "request edit buffer effects"},
        {Hex("F0 43 20 63 73 09 00 F7"), MessageKind::Request,
         "request user bank 1 slot 10 layer 3"},
        {Hex("F0 43 20 63 50 00 00 F7"), MessageKind::Request, "request system settings"},
        // channel messages
        {Hex("90 3C 64"), MessageKind::Channel, "note on ch 1  C3 100"},
        {Hex("9F 18 00"), MessageKind::Channel, "note on ch 16  C0 0 (release)"},
        {Hex("80 3C 40"), MessageKind::Channel, "note off ch 1  C3 64"},
        {Hex("A0 3C 10"), MessageKind::Channel, "poly   ch 1  C3 pressure 16"},
        {Hex("B0 07 64"), MessageKind::Channel, "control ch 1  7 = 100"},
        {Hex("C1 05"), MessageKind::Channel, "program ch 2  5"},
        {Hex("D0 20"), MessageKind::Channel, "pressure ch 1  32"},
        {Hex("E1 00 40"), MessageKind::Channel, "bend   ch 2  0"},
        {Hex("E0 7F 7F"), MessageKind::Channel, "bend   ch 1  +8191"},
        {Hex("E0 00 00"), MessageKind::Channel, "bend   ch 1  -8192"},
        // everything else
        {Hex("F8"), MessageKind::Other, "clock"},
        {Hex("FE"), MessageKind::Other, "active sensing"},
        {Hex("F2 01 02"), MessageKind::Other, "song position 257"},
        {Hex("F0 7E 7F 06 01 F7"), MessageKind::Other, "sysex  F0 7E 7F 06 01 F7"},
    };
    // In user bank addresses the first byte gives both bank and block: 70 and 78 start the two
    // banks, and adding the layer number gives 73 for layer 3 of bank 1 and 7C for layer 4 of bank
    // 2. The effects block counts as well formed with 21 data bytes as well as with 23.
    for (const Case& c : cases) {
        ExpectDecodes(c, false);
    }
}

TEST(MessageDecoder, MalformedMessagesSaySo) {
    Bytes badCheck = Dump({0x60, 0, 0}, RecordPart(0, 52));
    // The check byte sits just before F7. It brings the sum of count, address and data to a
    // multiple of 128: in the name dump above these add up to 905, and 0x77, which is 119, makes
    // 1024. Flipping its lowest bit turns the correct 6C into 6D and leaves the rest of the frame
    // intact.
    badCheck[badCheck.size() - 2] ^= 0x01;
    Bytes cut = Dump({0x60, 1, 0}, RecordPart(LayerOffset(1), 45));
    // Removes one byte from the middle of the data while the count field still says 45. A full
    // layer dump is 45 data bytes plus 11 of framing, 56 in all, so 55 remain.
    cut.erase(cut.begin() + 20);
    // A broken message keeps the kind its first bytes announce: a parameter change without F7 is
    // still a ParameterChange, and a note on cut to two bytes is still Channel. Effects start at
    // record byte 52 and address 40, so record byte 70 falls at 40 + 12 = 52 in hex. Address 60 00
    // 41 lies inside the effects block, yet dumps and requests are refused there because they must
    // name the start of a block.
    const Case cases[] = {
        {Hex("F0 43 10 63 60 F7"), MessageKind::ParameterChange,
         "param  short frame: F0 43 10 63 60 F7"},
        {Hex("F0 43 10 63 60 00 2F 01 F7"), MessageKind::ParameterChange,
         "param  common  Arp Tempo: 1 data bytes, 2 expected"},
        {Hex("F0 43 10 63 60 00 09 01 02 F7"), MessageKind::ParameterChange,
         "param  common  Master Volume: 2 data bytes, 1 expected"},
        // record byte 70 has no parameter; there is no layer 5; nothing lives at 12 34 56
        {Hex("F0 43 10 63 60 00 52 01 F7"), MessageKind::ParameterChange,
         "param  unknown address 60 00 52 = 01"},
        {Hex("F0 43 10 63 60 05 1E 01 F7"), MessageKind::ParameterChange,
         "param  unknown address 60 05 1E = 01"},
        {Hex("F0 43 10 63 12 34 56 01 F7"), MessageKind::ParameterChange,
         "param  unknown address 12 34 56 = 01"},
        {Hex("F0 43 10 63 50 00 1A 01 F7"), MessageKind::ParameterChange,
         "param  unknown address 50 00 1A = 01"},
        {badCheck, MessageKind::Dump,
         "dump   performance common -> edit buffer  \"InitPerf\"  bad check byte 6D, 6C "
         "expected"},
        {cut, MessageKind::Dump, "dump   55 bytes for a count of 45 at 60 01 00"},
        {Dump({0x60, 0, 0}, RecordPart(0, 30)), MessageKind::Dump,
         "dump   performance common -> edit buffer  \"InitPerf\"  30 data bytes, 52 expected"},
        {Dump({0x60, 0, 0x41}, RecordPart(52, 23)), MessageKind::Dump,
         "dump   unknown address 60 00 41, 23 data bytes"},
        {Hex("F0 43 00 63 00 F7"), MessageKind::Dump, "dump   short frame: F0 43 00 63 00 F7"},
        {Hex("F0 43 20 63 60 00 41 F7"), MessageKind::Request, "request unknown address 60 00 41"},
        {Hex("F0 43 20 63 60 00 F7"), MessageKind::Request,
         "request 7 bytes, 8 expected: F0 43 20 63 60 00 F7"},
        {Hex("F0 43 10 63 60 00 09 64"), MessageKind::ParameterChange,
         "sysex  without its end byte: F0 43 10 63 60 00 09 64"},
        {Hex("F0 43 10 63 60 90 09 64 F7"), MessageKind::ParameterChange,
         "sysex  status byte inside: F0 43 10 63 60 90 09 64 F7"},
        {Hex("90 3C"), MessageKind::Channel, "short  2 bytes, 3 expected: 90 3C"},
        {Hex("C0 01 02"), MessageKind::Channel, "long   3 bytes, 2 expected: C0 01 02"},
        {Hex("90 3C F8"), MessageKind::Channel, "broken status byte inside: 90 3C F8"},
        {Hex("3C 64"), MessageKind::Other, "stray  data bytes: 3C 64"},
        {Hex("F7"), MessageKind::Other, "sysex  end byte without a start"},
        {Bytes{}, MessageKind::Other, "empty"},
    };
    for (const Case& c : cases) {
        ExpectDecodes(c, true);
    }
}

// Whatever the editor itself sends must read as a well-formed message of its kind: every
// parameter of the catalogue at every index, the seven blocks to the edit buffer and to both user
// banks, every request, and the system setup's changes.
TEST(MessageDecoder, EverythingTheEditorSendsDecodesWellFormed) {
    FakeMidiLink link;
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    for (const ParameterDescriptor& descriptor : ParameterCatalogue()) {
        // A common parameter is sent once whatever its indexCount says; the others run through
        // their indexes, which start at 1.
        const int indexes = descriptor.scope == Scope::Common ? 1 : descriptor.indexCount;
        for (int index = 1; index <= indexes; ++index) {
            // The descriptor's own minimum gives a value in range for each parameter without a
            // table of values here.
            bank.SetParam(descriptor.param, 0, index, false, descriptor.MinimumValue());
        }
    }
    bank.SetPerfName(0, "Pad One ");
    bank.SendPerformance(0, 0, 0, 0);
    bank.SendPerformance(0, 1, 1, 127);
    bank.SendPerformance(0, 2, 1, 0);
    for (int block = 0; block < BlockCount; ++block) {
        // The flag alternates from block to block, so both of its settings are exercised, though
        // not both for the same block.
        bank.RequestBlock(block % 2 == 0, block, 64, 2);
    }
    TSystemSetup setup(&link);
    setup.SendStartupParam();
    setup.ResetControllers();
    setup.RequestSettings();
    // Guards the loop below, which would pass without checking anything if no frames had been
    // recorded.
    ASSERT_GT(link.Sent.size(), 150u);
    for (const Bytes& frame : link.Sent) {
        const DecodedMessage decoded = DecodeMessage(frame);
        EXPECT_FALSE(decoded.Malformed) << decoded.Line;
        // The kind is checked apart from the flag because a foreign SysEx also counts as well
        // formed, but decodes as Other.
        EXPECT_NE(decoded.Kind, MessageKind::Other) << decoded.Line;
    }
}

// A foreign firmware or sample dump may be megabytes: its line shows the first bytes and the
// length, malformed or not, so it costs no more to build and paint than any other.
TEST(MessageDecoder, ALongMessageShowsItsFirstBytesAndItsLength) {
    // The filler 0x11 is below 0x80, so it reads as data and does not trip the check for a status
    // byte inside the message.
    Bytes firmware(1 << 20, 0x11);
    firmware.front() = 0xF0;
    firmware.back() = 0xF7;
    // Leaves off the closing F7, hence 1048575 bytes, one less than the full message.
    const Bytes unended(firmware.begin(), firmware.end() - 1);
    Bytes ours = Hex("F0 43 10 63 60 00 09");
    // The resize counts the seven bytes already there, so 100000 - 7 = 99993 data bytes follow the
    // address; the F7 added next is not one of them.
    ours.resize(100'000, 0x01);
    ours.push_back(0xF7);
    // The expected prefix is built from the same limit the decoder uses, so changing the limit
    // does not break the test.
    const std::string shown = HexText(std::span(firmware).first(ShownMessageBytes));
    const struct {
        Bytes message;
        std::string line;
        bool malformed;
    } cases[] = {
        {firmware, "sysex  " + shown + " ... (1048576 bytes)", false},
        {unended, "sysex  without its end byte: " + shown + " ... (1048575 bytes)", true},
        {ours, "param  common  Master Volume: 99993 data bytes, 1 expected", true},
    };
    for (const auto& c : cases) {
        const DecodedMessage decoded = DecodeMessage(c.message);
        EXPECT_EQ(decoded.Line, c.line);
        EXPECT_EQ(decoded.Malformed, c.malformed) << decoded.Line;
    }
    // A message longer than the limit is cut and gets its total length; one exactly as long as the
    // limit is shown whole, with no dots.
    EXPECT_EQ(HexPreview(Hex("F0 01 02 F7"), 2), "F0 01 ... (4 bytes)");
    EXPECT_EQ(HexPreview(Hex("F0 01 02 F7"), 4), "F0 01 02 F7");
}

TEST(MessageDecoder, HexTextReadsWhatItWrites) {
    EXPECT_EQ(HexText(Hex("F0 43 0A 7F F7")), "F0 43 0A 7F F7");
    const struct {
        const char* text;
        // No value means the text was refused, which differs from empty text: that parses to zero
        // bytes.
        std::optional<Bytes> bytes;
    } cases[] = {
        {"F0 43 10 63", Hex("F0 43 10 63")},
        {"f0431063", Hex("F0 43 10 63")},
        {"0xF0,0x43, 0x10", Hex("F0 43 10")},
        {"", Bytes{}},
        {"F0 4", std::nullopt},
        {"F 04", std::nullopt},
        {"F0 G3", std::nullopt},
        {"F0;43", std::nullopt},
    };
    // The parser takes more than HexText writes: lower case, pairs run together, commas and 0x
    // prefixes. It refuses a lone digit, even where the digits would pair up across the space as
    // in "F 04", and any other character, such as G or a semicolon.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHexText(c.text), c.bytes) << c.text;
    }
}

} // namespace
} // namespace sonvirelle
